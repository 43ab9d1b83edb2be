#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>
#include <optional>

namespace tamsek {

// XML reading that the theme-file parser and the theme manager share.
class ThemeXml {
 public:
  // The message for a theme text that did not fit in memory.
  static constexpr QStringView kOutOfMemory = u"There is not enough memory to read the theme file.";

  // The namespace of x:Key, the XAML 2006 language namespace.
  static constexpr QStringView kXamlNamespace = u"http://schemas.microsoft.com/winfx/2006/xaml";

  // A theme file's bytes as text: UTF-8 unless a byte-order mark names another encoding.
  static QString DecodeText(const QByteArray& bytes);

  // The value of the element's x:Key attribute, or nullopt without one. An empty key counts.
  static std::optional<QString> Key(const QXmlStreamAttributes& attributes);

  // With the reader on a start element: all text inside the element, nested elements included,
  // leaving the reader on its end element. White-space-only runs of text (outside CDATA) are
  // left out, as they carry no meaning between elements.
  static QString ReadTextContent(QXmlStreamReader& reader);

  // Reads on to the end of the document, so that a document broken after the part that was
  // interpreted is still reported as malformed. Answers whether it is well-formed.
  static bool ReadToEnd(QXmlStreamReader& reader);

  // The reader's message for malformed XML, with where it stopped.
  static QString ErrorMessage(const QXmlStreamReader& reader);
};

}  // namespace tamsek
