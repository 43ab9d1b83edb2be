#include "Theming/ThemeTestSupport.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QXmlStreamReader>

namespace tamsek::testing {

QString ThemeDocument(QStringView body) {
  return QStringLiteral(
             "<ResourceDictionary xmlns=\"urn:tamsek:theme\"\n"
             "    xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\">\n%1\n"
             "</ResourceDictionary>\n")
      .arg(body);
}

QString XmlReaderError(const QString& text) {
  QXmlStreamReader reader(text);
  while (!reader.atEnd()) reader.readNext();
  return reader.errorString();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

}  // namespace tamsek::testing
