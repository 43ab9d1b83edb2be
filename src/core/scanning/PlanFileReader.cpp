#include "scanning/PlanFileReader.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "util/Utf16Text.h"

namespace tamsek {
namespace {

constexpr std::string_view kCannotOpen = "Couldn't open the plan file '";
constexpr std::string_view kCannotRead = "Couldn't read the plan file '";
constexpr std::string_view kStopped = "Stopped reading the plan file '";
constexpr size_t kChunkBytes = 64 * 1024;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianBom = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianBom = "\xFE\xFF";
constexpr std::string_view kUtf32LittleEndianBom{"\xFF\xFE\0\0", 4};
constexpr std::string_view kUtf32BigEndianBom{"\0\0\xFE\xFF", 4};
constexpr char32_t kReplacement = 0xFFFD;

// The first CR or LF at or after `from`, or npos. Two memchr scans: a line without a terminator
// (the huge ones) costs no more than a look at its bytes.
size_t FindLineEnd(const std::string& text, size_t from) {
  const char* begin = text.data() + from;
  const size_t length = text.size() - from;
  const void* line_feed = std::memchr(begin, '\n', length);
  const size_t before_feed = line_feed == nullptr
                                 ? length
                                 : static_cast<size_t>(static_cast<const char*>(line_feed) - begin);
  const void* carriage_return = std::memchr(begin, '\r', before_feed);
  if (carriage_return != nullptr) {
    return from + static_cast<size_t>(static_cast<const char*>(carriage_return) - begin);
  }
  return line_feed == nullptr ? std::string::npos : from + before_feed;
}

// Appends text[from, to) to the line as far as the limit allows: one byte past it marks the
// line as too long.
void AppendCapped(std::string& line, const std::string& text, size_t from, size_t to) {
  const size_t room = kMaxPlanLineBytes + 1 - std::min(line.size(), kMaxPlanLineBytes + 1);
  line.append(text, from, std::min(to - from, room));
}

// The prefix and the path, then the system's reason.
[[noreturn]] void ThrowReadError(std::string_view prefix, const std::string& path,
                                 std::string_view reason) {
  std::string message(prefix);
  message.append(path).append("': ").append(reason);
  throw PlanReadError(message);
}

}  // namespace

PlanFileReader::PlanFileReader(const std::string& path, std::stop_token stop)
    : path_(path), stop_(std::move(stop)), chunk_(kChunkBytes) {
  std::string reason;
  file_ = RegularFileReader::Open(path, reason);
  if (!file_) ThrowReadError(kCannotOpen, path_, reason);
}

std::optional<std::string> PlanFileReader::NextLine() {
  std::string line;
  while (true) {
    // The end of the file ends a line that has text; after a terminator there is none.
    if (position_ == text_.size() && !Fill()) {
      if (line.empty()) return std::nullopt;
      return line;
    }
    if (skip_line_feed_) {
      skip_line_feed_ = false;
      if (text_[position_] == '\n') {
        ++position_;
        continue;
      }
    }
    const size_t end = FindLineEnd(text_, position_);
    AppendCapped(line, text_, position_, end == std::string::npos ? text_.size() : end);
    if (line.size() > kMaxPlanLineBytes) {
      // Where the line ends is not looked for: the file may never end.
      file_.reset();
      ended_ = true;
      text_.clear();
      position_ = 0;
      return line;
    }
    if (end == std::string::npos) {
      position_ = text_.size();
      continue;
    }
    skip_line_feed_ = text_[end] == '\r';
    position_ = end + 1;
    return line;
  }
}

bool PlanFileReader::Fill() {
  text_.clear();
  position_ = 0;
  // A chunk may decode to nothing (a byte-order mark alone, half a UTF-16 unit): read on.
  while (text_.empty() && !ended_) {
    // Asked once a chunk: a chunk holds at most 64 Ki lines, so a stop is seen at once.
    if (stop_.stop_requested()) throw PlanReadStopped(std::string(kStopped) + path_ + "'.");
    std::string reason;
    const std::optional<size_t> count = file_->Read(chunk_.data(), chunk_.size(), reason);
    if (!count) ThrowReadError(kCannotRead, path_, reason);
    ended_ = *count == 0;
    std::string_view bytes(chunk_.data(), *count);
    if (!started_) {
      // The whole first chunk is read unless the file is shorter, so a mark is never split.
      started_ = true;
      // UTF-32 little endian before UTF-16: its mark begins with UTF-16's.
      static constexpr std::pair<std::string_view, Encoding> kMarks[] = {
          {kUtf8Bom, Encoding::Utf8},
          {kUtf32LittleEndianBom, Encoding::Utf32LittleEndian},
          {kUtf32BigEndianBom, Encoding::Utf32BigEndian},
          {kUtf16LittleEndianBom, Encoding::Utf16LittleEndian},
          {kUtf16BigEndianBom, Encoding::Utf16BigEndian}};
      for (const auto& [mark, encoding] : kMarks) {
        if (bytes.starts_with(mark)) {
          encoding_ = encoding;
          bytes.remove_prefix(mark.size());
          break;
        }
      }
    }
    Decode(bytes, ended_);
  }
  if (ended_) file_.reset();
  return !text_.empty();
}

void PlanFileReader::Decode(std::string_view bytes, bool at_end) {
  if (encoding_ == Encoding::Utf8) {
    text_.append(bytes);
    return;
  }
  pending_bytes_.append(bytes);
  switch (encoding_) {
    case Encoding::Utf16LittleEndian:
    case Encoding::Utf16BigEndian:
      DecodeUtf16(encoding_ == Encoding::Utf16LittleEndian, at_end);
      break;
    case Encoding::Utf32LittleEndian:
    case Encoding::Utf32BigEndian:
      DecodeUtf32(encoding_ == Encoding::Utf32LittleEndian);
      break;
    case Encoding::Utf8:
      break;
  }
  if (at_end && !pending_bytes_.empty()) {
    pending_bytes_.clear();
    AppendUtf8(text_, kReplacement);  // part of a code unit
  }
}

void PlanFileReader::DecodeUtf16(bool little_endian, bool at_end) {
  std::u16string units;
  units.reserve(pending_bytes_.size() / 2);
  size_t used = 0;
  for (; used + 1 < pending_bytes_.size(); used += 2) {
    const auto first = static_cast<unsigned char>(pending_bytes_[used]);
    const auto second = static_cast<unsigned char>(pending_bytes_[used + 1]);
    units.push_back(little_endian ? static_cast<char16_t>(first | (second << 8))
                                  : static_cast<char16_t>((first << 8) | second));
  }
  // A high surrogate at the end of a chunk waits for its partner in the next one.
  if (!at_end && !units.empty() && units.back() >= 0xD800 && units.back() <= 0xDBFF) {
    units.pop_back();
    used -= 2;
  }
  pending_bytes_.erase(0, used);
  text_.append(Utf16ToUtf8<char16_t>(units));
}

void PlanFileReader::DecodeUtf32(bool little_endian) {
  size_t used = 0;
  for (; used + 3 < pending_bytes_.size(); used += 4) {
    char32_t unit = 0;
    for (size_t i = 0; i < 4; ++i) {
      const auto byte =
          static_cast<unsigned char>(pending_bytes_[used + (little_endian ? 3 - i : i)]);
      unit = (unit << 8) | byte;
    }
    // Surrogates and values beyond Unicode are no characters.
    const bool valid = unit <= 0x10FFFF && (unit < 0xD800 || unit > 0xDFFF);
    AppendUtf8(text_, valid ? unit : kReplacement);
  }
  pending_bytes_.erase(0, used);
}

}  // namespace tamsek
