// Feeds arbitrary bytes to the settings-file reader. Besides not crashing, every document it
// accepts must read back unchanged from its own serialised form.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Configuration/UserConfig.h"
#include "Configuration/UserConfigJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<tamsek::UserConfig> parsed = tamsek::UserConfigJson::Parse(bytes);
  if (!parsed) return 0;
  const tamsek::UserConfig sanitized = parsed->Sanitized();
  if (sanitized.Sanitized() != sanitized) __builtin_trap();
  const std::optional<std::string> text = tamsek::UserConfigJson::Serialize(*parsed);
  if (!text) __builtin_trap();  // a parsed width is always finite
  const std::optional<tamsek::UserConfig> reread = tamsek::UserConfigJson::Parse(*text);
  if (!reread || *reread != *parsed) __builtin_trap();
  return 0;
}
