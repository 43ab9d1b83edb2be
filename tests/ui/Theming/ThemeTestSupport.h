#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <ostream>

// Lets GoogleTest print strings in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace tamsek::testing {

// A theme file around `body`, with the namespaces the built-in files declare.
QString ThemeDocument(QStringView body);

// What QXmlStreamReader itself says about `text` (empty when it is well-formed).
QString XmlReaderError(const QString& text);

// Writes `bytes` to `path`, creating nothing else; fails the test if it cannot.
void WriteFile(const QString& path, const QByteArray& bytes);
QByteArray ReadFile(const QString& path);

}  // namespace tamsek::testing
