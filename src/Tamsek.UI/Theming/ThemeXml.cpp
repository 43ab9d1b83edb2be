/*
 * Helpers around QXmlStreamReader for decoding a theme file, reading keys and text, and reporting
 * malformed XML. Those that take a reader by non-const reference advance it, so the caller
 * continues from where they stop.
 */
#include "Theming/ThemeXml.h"

#include <QStringDecoder>

namespace tamsek {
namespace {

constexpr QStringView kErrorPosition = u"%1 Line %2, position %3.";

}  // namespace

QString ThemeXml::DecodeText(const QByteArray& bytes) {
  const QStringConverter::Encoding encoding =
      QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8);
  QStringDecoder decoder(encoding);
  return decoder.decode(bytes);
}

std::optional<QString> ThemeXml::Key(const QXmlStreamAttributes& attributes) {
  for (const QXmlStreamAttribute& attribute : attributes) {
    // Matching the namespace rather than the prefix accepts the key under whatever prefix the file
    // declares.
    if (attribute.name() == u"Key" && attribute.namespaceUri() == kXamlNamespace) {
      return attribute.value().toString();
    }
  }
  return std::nullopt;
}

QString ThemeXml::ReadTextContent(QXmlStreamReader& reader) {
  QString text;
  // Counts the element the reader stands on. Malformed XML ends the loop early with partial text,
  // so the caller must still check the reader for an error.
  int depth = 1;
  while (depth > 0 && !reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::StartElement:
        ++depth;
        break;
      case QXmlStreamReader::EndElement:
        --depth;
        break;
      case QXmlStreamReader::Characters:
        if (reader.isCDATA() || !reader.isWhitespace()) text += reader.text();
        break;
      default:
        break;
    }
  }
  return text;
}

bool ThemeXml::ReadToEnd(QXmlStreamReader& reader) {
  while (!reader.atEnd()) reader.readNext();
  return !reader.hasError();
}

QString ThemeXml::ErrorMessage(const QXmlStreamReader& reader) {
  QString message = reader.errorString();
  // Some of the reader's messages end without a point; the position follows as a sentence.
  if (!message.endsWith(u'.')) message += u'.';
  // One arg call fills all three places at once, so a "%2" inside the message stays as it is.
  return kErrorPosition.toString().arg(message, QString::number(reader.lineNumber()),
                                       QString::number(reader.columnNumber()));
}

}  // namespace tamsek
