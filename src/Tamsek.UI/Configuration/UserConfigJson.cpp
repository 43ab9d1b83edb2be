#include "Configuration/UserConfigJson.h"

#include <array>
#include <charconv>
#include <cmath>
#include <variant>

#include "Configuration/JsonCursor.h"
#include "Configuration/LineTerminator.h"

namespace tamsek {
namespace {

using MemberPointer =
    std::variant<bool UserConfig::*, double UserConfig::*, std::optional<QString> UserConfig::*,
                 std::optional<int32_t> UserConfig::*>;

struct Property {
  std::string_view name;
  MemberPointer member;
};

// File order, which is also the order of the record's members.
const std::array<Property, 13> kProperties = {{
    {"TreePaneVisible", &UserConfig::TreePaneVisible},
    {"MiddlePaneVisible", &UserConfig::MiddlePaneVisible},
    {"ListPaneVisible", &UserConfig::ListPaneVisible},
    {"TreePaneWidth", &UserConfig::TreePaneWidth},
    {"ListPaneWidth", &UserConfig::ListPaneWidth},
    {"ThemeName", &UserConfig::ThemeName},
    {"ListSortColumn", &UserConfig::ListSortColumn},
    {"ListSortDescending", &UserConfig::ListSortDescending},
    {"WorkerCountOverride", &UserConfig::WorkerCountOverride},
    {"FollowSymlinks", &UserConfig::FollowSymlinks},
    {"CrossFilesystemBoundaries", &UserConfig::CrossFilesystemBoundaries},
    {"DensityPreset", &UserConfig::DensityPreset},
    {"FreeSpaceVisible", &UserConfig::FreeSpaceVisible},
}};

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

void AppendQuoted(std::string& out, const QString& value) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  for (const char c : value.toUtf8()) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\\u00";
          out.push_back(kHex[(c >> 4) & 0xF]);
          out.push_back(kHex[c & 0xF]);
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
}

// The shortest text that reads back to the same double ("240" for 240.0).
void AppendNumber(std::string& out, double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void AppendValue(std::string& out, const UserConfig& config, const MemberPointer& member) {
  std::visit(Overloaded{
                 [&](bool UserConfig::*flag) { out += config.*flag ? "true" : "false"; },
                 [&](double UserConfig::*number) { AppendNumber(out, config.*number); },
                 [&](std::optional<QString> UserConfig::*text) {
                   if (config.*text) {
                     AppendQuoted(out, *(config.*text));
                   } else {
                     out += "null";
                   }
                 },
                 [&](std::optional<int32_t> UserConfig::*count) {
                   out += config.*count ? std::to_string(*(config.*count)) : "null";
                 },
             },
             member);
}

template <class T>
T ParseNumber(std::string_view text) {
  T value{};
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) {
    throw JsonFormatError("number out of range");
  }
  return value;
}

void ReadValue(JsonCursor& cursor, UserConfig& config, const MemberPointer& member) {
  std::visit(Overloaded{
                 [&](bool UserConfig::*flag) { config.*flag = cursor.ReadBool(); },
                 [&](double UserConfig::*number) {
                   config.*number = ParseNumber<double>(cursor.ReadNumber());
                 },
                 [&](std::optional<QString> UserConfig::*text) {
                   config.*text = cursor.TryConsumeNull()
                                      ? std::nullopt
                                      : std::optional(QString::fromStdString(cursor.ReadString()));
                 },
                 [&](std::optional<int32_t> UserConfig::*count) {
                   if (cursor.TryConsumeNull()) {
                     config.*count = std::nullopt;
                     return;
                   }
                   // A count is an integer: "3.0" and "3e0" are of the wrong type.
                   const std::string_view digits = cursor.ReadNumber();
                   if (digits.find_first_of(".eE") != std::string_view::npos) {
                     throw JsonFormatError("expected an integer");
                   }
                   config.*count = ParseNumber<int32_t>(digits);
                 },
             },
             member);
}

const Property* FindProperty(std::string_view name) {
  for (const Property& property : kProperties) {
    if (property.name == name) return &property;
  }
  return nullptr;
}

}  // namespace

std::optional<std::string> UserConfigJson::Serialize(const UserConfig& config) {
  if (!std::isfinite(config.TreePaneWidth) || !std::isfinite(config.ListPaneWidth)) {
    return std::nullopt;
  }
  std::string text = "{";
  for (const Property& property : kProperties) {
    if (&property != &kProperties.front()) text += ",";
    text.append(kLineTerminator).append("  \"").append(property.name).append("\": ");
    AppendValue(text, config, property.member);
  }
  text.append(kLineTerminator).append("}");
  return text;
}

std::optional<UserConfig> UserConfigJson::Parse(std::string_view bytes) {
  if (bytes.starts_with(kUtf8ByteOrderMark)) bytes.remove_prefix(kUtf8ByteOrderMark.size());
  try {
    JsonCursor cursor(bytes);
    UserConfig config;
    if (cursor.TryConsumeNull()) {
      cursor.ExpectEnd();
      return config;
    }
    cursor.Expect('{');
    if (!cursor.TryConsume('}')) {
      do {
        const std::string name = cursor.ReadString();
        cursor.Expect(':');
        // A name given twice: the last value holds.
        if (const Property* property = FindProperty(name)) {
          ReadValue(cursor, config, property->member);
        } else {
          cursor.SkipValue(1);
        }
      } while (cursor.TryConsume(','));
      cursor.Expect('}');
    }
    cursor.ExpectEnd();
    return config;
  } catch (const JsonFormatError&) {
    return std::nullopt;
  }
}

std::string UserConfigJson::Describe(const UserConfig& config) {
  std::string text;
  for (const Property& property : kProperties) {
    if (!text.empty()) text += ", ";
    text.append(property.name).append(" = ");
    AppendValue(text, config, property.member);
  }
  return text;
}

}  // namespace tamsek
