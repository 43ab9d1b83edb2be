#include "Configuration/UserConfigJson.h"

#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <variant>

#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>

#include "platform/LineTerminator.h"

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

// A document the settings reader refuses, found while converting its values.
struct WrongShape {};
// More nested arrays and objects than the reader takes.
struct NestedTooDeeply {};

// The most arrays and objects one inside the other, the outermost object included.
constexpr int kMaxDepth = 64;

void ReadValue(const nlohmann::json& value, UserConfig& config, const MemberPointer& member) {
  std::visit(Overloaded{
                 [&](bool UserConfig::*flag) {
                   if (!value.is_boolean()) throw WrongShape{};
                   config.*flag = value.get<bool>();
                 },
                 [&](double UserConfig::*number) {
                   // A number too large for a double reads as infinity: out of range.
                   if (!value.is_number() || !std::isfinite(value.get<double>())) {
                     throw WrongShape{};
                   }
                   config.*number = value.get<double>();
                 },
                 [&](std::optional<QString> UserConfig::*text) {
                   if (value.is_null()) {
                     config.*text = std::nullopt;
                   } else if (value.is_string()) {
                     config.*text = QString::fromStdString(value.get_ref<const std::string&>());
                   } else {
                     throw WrongShape{};
                   }
                 },
                 [&](std::optional<int32_t> UserConfig::*count) {
                   if (value.is_null()) {
                     config.*count = std::nullopt;
                     return;
                   }
                   // A count is an integer: "3.0" and "3e0" are of the wrong type.
                   if (!value.is_number_integer()) throw WrongShape{};
                   const bool fits =
                       value.is_number_unsigned()
                           ? value.get<uint64_t>() <= uint64_t{INT32_MAX}
                           : value.get<int64_t>() >= INT32_MIN && value.get<int64_t>() <= INT32_MAX;
                   if (!fits) throw WrongShape{};
                   config.*count = static_cast<int32_t>(value.get<int64_t>());
                 },
             },
             member);
}

// Strict JSON (RFC 8259: no comments, no trailing commas, no other literals), at most kMaxDepth
// levels deep; a value given twice under one name keeps the last. Discarded on any fault.
nlohmann::json ParseStrictly(const QByteArray& text) {
  const nlohmann::json::parser_callback_t limit_depth =
      [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        const bool opens = event == nlohmann::json::parse_event_t::object_start ||
                           event == nlohmann::json::parse_event_t::array_start;
        // Stops at once: the rest of a deep document is not even read.
        if (opens && depth >= kMaxDepth) throw NestedTooDeeply{};
        return true;
      };
  return nlohmann::json::parse(text.cbegin(), text.cend(), limit_depth,
                               /*allow_exceptions=*/false, /*ignore_comments=*/false);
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
  // The parser would skip a second mark, which is no JSON.
  if (bytes.starts_with(kUtf8ByteOrderMark)) return std::nullopt;
  // Read as UTF-8 text, as any text file: bytes that are not UTF-8 become U+FFFD.
  const QByteArray text =
      QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toUtf8();
  try {
    const nlohmann::json document = ParseStrictly(text);
    UserConfig config;
    if (document.is_null()) return config;
    if (!document.is_object()) return std::nullopt;  // also a discarded (invalid) document
    for (const Property& property : kProperties) {
      const auto found = document.find(std::string(property.name));
      if (found != document.end()) ReadValue(*found, config, property.member);
    }
    return config;
  } catch (const WrongShape&) {
    return std::nullopt;
  } catch (const NestedTooDeeply&) {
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
