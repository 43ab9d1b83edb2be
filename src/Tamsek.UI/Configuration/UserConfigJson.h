#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Configuration/UserConfig.h"

namespace tamsek {

// The settings file's JSON form: all thirteen members in record order, two-space indentation, the
// platform's line terminator, no terminator after the closing brace, UTF-8 without a mark.
class UserConfigJson final {
 public:
  UserConfigJson() = delete;

  // The file's text; none when a width is not finite (JSON has no such number).
  static std::optional<std::string> Serialize(const UserConfig& config);

  // The record in a file's bytes (a leading UTF-8 byte-order mark is skipped): members matched
  // by exact name, unknown ones ignored, missing ones defaulted, as read (not sanitized). The
  // JSON literal null gives the defaults. None for anything else that is not such a document:
  // a syntax error, a comment, a trailing comma, a value of the wrong JSON type, null for a
  // boolean or a width, a number out of range.
  static std::optional<UserConfig> Parse(std::string_view bytes);

  // The members as "Name = value" in file order, values in their JSON form.
  static std::string Describe(const UserConfig& config);
};

}  // namespace tamsek
