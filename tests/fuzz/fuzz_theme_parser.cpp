// Feeds arbitrary bytes through what applying or importing a theme file does with them: decode
// the text, then parse it as a theme.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "Theming/ThemeDictionaryParser.h"
#include "Theming/ThemeXml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes =
      QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QString error;
  const std::optional<tamsek::ThemeDictionary> dictionary =
      tamsek::ThemeDictionaryParser::Parse(tamsek::ThemeXml::DecodeText(bytes), &error);
  // A refused file must always say why; an accepted one says nothing.
  if (dictionary.has_value() == !error.isEmpty()) std::abort();
  return 0;
}
