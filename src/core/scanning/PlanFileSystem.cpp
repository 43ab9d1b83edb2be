#include "scanning/PlanFileSystem.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <span>
#include <utility>

#include "util/AsciiCase.h"
#include "util/DriveLetter.h"
#include "util/TextTrim.h"
#include "util/Utf16Text.h"

namespace tamsek {
namespace {

constexpr std::string_view kLinePrefix = "Plan line ";
constexpr std::string_view kExpectedTab = ": expected 'size<tab>path', got '";
constexpr std::string_view kUnparseableSize = ": unparseable size '";
constexpr std::string_view kPathOpen = ": '";
constexpr std::string_view kNotAbsolute = "' is not an absolute file path.";
constexpr std::string_view kOnRoot = "' is on root '";
constexpr std::string_view kStartedOn = "' but the plan started on '";
constexpr std::string_view kShareOneRoot = "'. All files must share one drive root.";
constexpr std::string_view kQuoteEnd = "'.";
constexpr std::string_view kNoFileLines = "Plan contains no file lines.";

// Planned files date back from 2026-08-01 00:00 UTC by up to five years of 365 days.
constexpr int64_t kNewestTicks = 639'211'392'000'000'000;
constexpr uint32_t kMinutesInFiveYears = 2'628'000;
constexpr int64_t kTicksPerMinute = 60 * Timestamp::kTicksPerSecond;
constexpr uint32_t kFnvOffset = 2'166'136'261u;
constexpr uint32_t kFnvPrime = 16'777'619u;

[[noreturn]] void Fail(uint64_t line_number, std::initializer_list<std::string_view> parts) {
  std::string message(kLinePrefix);
  message.append(std::to_string(line_number));
  for (std::string_view part : parts) message.append(part);
  throw PlanFormatError(message);
}

// A decimal integer with an optional sign and surrounding white space, at least zero.
std::optional<int64_t> ParseSize(std::string_view text) {
  std::string_view digits = TrimUnicodeWhitespace(text);
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  if (negative && value != 0) return std::nullopt;
  return value;
}

// The parts of a path with the platform's separators: its root and its non-empty components.
struct SplitPath {
  std::string_view root;
  std::vector<std::string_view> components;
};

SplitPath Split(std::string_view path) {
  SplitPath split;
  split.root = path.substr(0, PlanFileSystem::RootLength(path));
  for (size_t begin = split.root.size(); begin < path.size();) {
    size_t end = path.find(kPathSeparator, begin);
    if (end == std::string_view::npos) end = path.size();
    if (end > begin) split.components.push_back(path.substr(begin, end - begin));
    begin = end + 1;
  }
  return split;
}

// The root and components joined the way the scan joins a node's path, so that the keys of the
// plan are the paths the scan lists.
std::string Join(std::string_view root, std::span<const std::string_view> components) {
  std::string path(root);
  for (std::string_view component : components) {
    if (!path.empty() && path.back() != kPathSeparator) path.push_back(kPathSeparator);
    path.append(component);
  }
  return path;
}

// Collects the file lines of a plan, one at a time.
class PlanBuilder {
 public:
  void AddLine(std::string_view line, uint64_t number) {
    if (line.empty() || line.front() == '#' || TrimUnicodeWhitespace(line).empty()) return;
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos) Fail(number, {kExpectedTab, line, kQuoteEnd});
    const std::string_view size_text = line.substr(0, tab);
    const std::optional<int64_t> size = ParseSize(size_text);
    if (!size) Fail(number, {kUnparseableSize, size_text, kQuoteEnd});

    const std::string path =
        PlanFileSystem::NormalizeSeparators(TrimUnicodeWhitespace(line.substr(tab + 1)));
    const SplitPath split = Split(path);
    // A path that ends in a separator names a directory, and a directory alone is no file.
    if (split.root.empty() || split.components.empty() || path.back() == kPathSeparator) {
      Fail(number, {kPathOpen, path, kNotAbsolute});
    }
    if (!root_) {
      root_ = std::string(split.root);
      root_key_ = std::string(PlanFileSystem::NormalizeKey(*root_));
    } else if (!PlanKeyEqual()(split.root, *root_)) {
      Fail(number, {kPathOpen, path, kOnRoot, split.root, kStartedOn, *root_, kShareOneRoot});
    }
    // A total beyond 64 bits could not be counted; the size that gets there is refused.
    int64_t total = 0;
    if (__builtin_add_overflow(total_bytes_, *size, &total)) {
      Fail(number, {kUnparseableSize, size_text, kQuoteEnd});
    }
    total_bytes_ = total;

    // Plans usually list a directory's files together: the last directory is looked up once.
    const auto parents = std::span(split.components).first(split.components.size() - 1);
    std::string directory_path = Join(split.root, parents);
    if (last_directory_ == nullptr || directory_path != last_directory_path_) {
      last_directory_ =
          &PlanFileSystem::EnsureDirectoryChain(directories_, directory_path, root_key_);
      last_directory_path_ = std::move(directory_path);
    }
    last_directory_->AddFile(ListedFile{.Name = std::string(split.components.back()),
                                        .SizeBytes = *size,
                                        .FileId = std::nullopt,
                                        .LastModified = PlanFileSystem::SynthesizeTimestamp(path)});
  }

  bool Empty() const { return !root_; }
  PlanFileSystem::DirectoryMap TakeDirectories() { return std::move(directories_); }
  std::string TakeRoot() { return std::move(*root_); }
  int64_t TotalBytes() const { return total_bytes_; }

 private:
  PlanFileSystem::DirectoryMap directories_;
  std::optional<std::string> root_;
  std::string root_key_;
  int64_t total_bytes_ = 0;
  std::string last_directory_path_;
  PlanDirectory* last_directory_ = nullptr;
};

}  // namespace

bool PlanNameLess::operator()(std::string_view a, std::string_view b) const {
  return AsciiLessIgnoreCase(a, b);
}

size_t PlanKeyHash::operator()(std::string_view key) const {
  size_t hash = 14'695'981'039'346'656'037u;
  for (char c : key) {
    hash = (hash ^ static_cast<unsigned char>(AsciiToUpper(c))) * 1'099'511'628'211u;
  }
  return hash;
}

bool PlanKeyEqual::operator()(std::string_view a, std::string_view b) const {
  return AsciiEqualsIgnoreCase(a, b);
}

std::shared_ptr<const PlanFileSystem> PlanFileSystem::Parse(LineSource next_line) {
  // Owned here, so the source (and a file behind it) is released on every way out.
  LineSource source = std::move(next_line);
  PlanBuilder builder;
  uint64_t number = 0;
  while (std::optional<std::string> line = source()) builder.AddLine(*line, ++number);
  source = nullptr;
  if (builder.Empty()) throw PlanFormatError(std::string(kNoFileLines));
  const int64_t total = builder.TotalBytes();
  return std::shared_ptr<const PlanFileSystem>(
      new PlanFileSystem(builder.TakeDirectories(), builder.TakeRoot(), total));
}

std::shared_ptr<const PlanFileSystem> PlanFileSystem::ParseFile(const std::string& path) {
  auto reader = std::make_shared<PlanFileReader>(path);
  return Parse([reader = std::move(reader)] { return reader->NextLine(); });
}

DirectoryListing PlanFileSystem::List(const std::string& path) const {
  const std::string normalized = NormalizeSeparators(path);
  const SplitPath split = Split(normalized);
  if (split.root.empty()) return DirectoryListing::Empty();
  const std::string canonical = Join(split.root, split.components);
  const auto found = directories_.find(NormalizeKey(canonical));
  if (found == directories_.end()) return DirectoryListing::Empty();

  const PlanDirectory& directory = found->second;
  std::vector<ListedDirectory> subdirectories;
  subdirectories.reserve(directory.SubdirectoryNames().size());
  for (const std::string& name : directory.SubdirectoryNames()) {
    ListedDirectory& listed = subdirectories.emplace_back();
    listed.Name = name;
  }
  // A plan may name one file twice, so the names are not unique.
  return DirectoryListing(directory.SharedFiles(), std::move(subdirectories));
}

std::string PlanFileSystem::NormalizeSeparators(std::string_view path, char separator) {
  std::string normalized(path);
  std::replace_if(
      normalized.begin(), normalized.end(), [](char c) { return c == '/' || c == '\\'; },
      separator);
  return normalized;
}

std::string_view PlanFileSystem::NormalizeKey(std::string_view path) {
  const size_t last = path.find_last_not_of("/\\");
  return last == std::string_view::npos ? std::string_view() : path.substr(0, last + 1);
}

Timestamp PlanFileSystem::SynthesizeTimestamp(std::string_view path) {
  // FNV-1a over the UTF-16 code units of the path with '\' separators, so a plan gives the same
  // times on every system. A byte that is no valid UTF-8 counts as one unit of its value.
  uint32_t hash = kFnvOffset;
  const auto mix = [&hash](char32_t unit) {
    hash = (hash ^ static_cast<uint32_t>(unit)) * kFnvPrime;
  };
  for (size_t position = 0; position < path.size();) {
    const size_t start = position;
    char32_t code_point = DecodeUtf8(path, position);
    if (code_point == 0xFFFD && position - start == 1) {
      code_point = static_cast<unsigned char>(path[start]);  // malformed: U+FFFD takes 3 bytes
    } else if (code_point == '/') {
      code_point = '\\';
    }
    if (code_point >= 0x10000) {
      mix(0xD800 + ((code_point - 0x10000) >> 10));
      mix(0xDC00 + ((code_point - 0x10000) & 0x3FF));
    } else {
      mix(code_point);
    }
  }
  const int64_t minutes = hash % kMinutesInFiveYears;
  return Timestamp{kNewestTicks - minutes * kTicksPerMinute};
}

PlanDirectory& PlanFileSystem::EnsureDirectoryChain(DirectoryMap& map, std::string_view directory,
                                                    std::string_view root_key) {
  const std::string_view key = NormalizeKey(directory);
  if (const auto found = map.find(key); found != map.end()) return found->second;
  PlanDirectory& created = map.try_emplace(std::string(key)).first->second;
  if (key == root_key) return created;

  // The parent is everything before the last separator, or the root when that separator is
  // part of it (C:\ for C:\a). A path without one has no parent to attach to.
  const size_t root_length = RootLength(key);
  const size_t last_separator = key.rfind(kPathSeparator);
  if (last_separator == std::string_view::npos || key.size() <= root_length) return created;
  const std::string_view parent = key.substr(0, std::max(last_separator, root_length));
  EnsureDirectoryChain(map, parent, root_key).AddSubdirectoryName(key.substr(last_separator + 1));
  return created;
}

size_t PlanFileSystem::RootLength(std::string_view path, char separator) {
  if (StartsWithDriveLetter(path)) {
    return path.size() >= 3 && path[2] == separator ? 3 : 2;
  }
  if (path.empty() || path[0] != separator) return 0;
  if (path.size() < 2 || path[1] != separator) return 1;
  // A share: two separators, a server name, a separator and a share name.
  const size_t server_end = path.find(separator, 2);
  if (server_end == std::string_view::npos || server_end == 2) return 0;
  size_t share_end = path.find(separator, server_end + 1);
  if (share_end == std::string_view::npos) share_end = path.size();
  return share_end > server_end + 1 ? share_end : 0;
}

}  // namespace tamsek
