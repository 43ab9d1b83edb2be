#include "scanning/PlanFileSystem.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <span>
#include <utility>

#include "util/DriveLetter.h"
#include "util/OrdinalIgnoreCase.h"
#include "util/TextTrim.h"
#include "util/Utf16Text.h"

namespace tamsek {
namespace {

constexpr std::string_view kLinePrefix = "Plan line ";
constexpr std::string_view kExpectedTab = ": expected 'size<tab>path', got '";
constexpr std::string_view kUnparseableSize = ": unparseable size '";
constexpr std::string_view kPathOpen = ": '";
constexpr std::string_view kNotAbsolute = "' is not an absolute file path.";
constexpr std::string_view kHasA = "' has a '";
constexpr std::string_view kDotComponent = "' component, which plan paths may not have.";
constexpr std::string_view kOnRoot = "' is on root '";
constexpr std::string_view kStartedOn = "' but the plan started on '";
constexpr std::string_view kShareOneRoot = "'. All files must share one drive root.";
constexpr std::string_view kQuoteEnd = "'.";
constexpr std::string_view kNoFileLines = "Plan contains no file lines.";
constexpr std::string_view kLongerThan = ": the line is longer than ";
constexpr std::string_view kBytesEnd = " bytes.";
constexpr std::string_view kTotalOverflows =
    ": the sizes add up to more than 9223372036854775807 bytes.";

// A text quoted in a message is cut after 1 KiB: any path Windows takes without its long-path
// prefix (260 characters) still shows whole, and a message stays readable in a dialog.
constexpr size_t kMaxQuotedBytes = 1024;
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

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

std::string Quote(std::string_view text) {
  if (text.size() <= kMaxQuotedBytes) return std::string(text);
  // Cut before a character rather than inside one.
  size_t end = kMaxQuotedBytes;
  while (end > kMaxQuotedBytes - 3 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
    --end;
  }
  std::string quoted(text.substr(0, end));
  quoted.append(kEllipsis);
  return quoted;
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

PlanDirectory& EnsureChain(PlanDirectory& root, std::span<const std::string_view> components) {
  PlanDirectory* directory = &root;
  for (std::string_view name : components) directory = &directory->EnsureSubdirectory(name);
  return *directory;
}

// Collects the file lines of a plan, one at a time.
class PlanBuilder {
 public:
  void AddLine(std::string_view line, uint64_t number) {
    // Any line, a comment too: its reader stops at the limit, so the rest of it is unknown.
    if (line.size() > kMaxPlanLineBytes) {
      Fail(number, {kLongerThan, std::to_string(kMaxPlanLineBytes), kBytesEnd});
    }
    if (line.empty() || line.front() == '#' || TrimUnicodeWhitespace(line).empty()) return;
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos) Fail(number, {kExpectedTab, Quote(line), kQuoteEnd});
    const std::string_view size_text = line.substr(0, tab);
    const std::optional<int64_t> size = ParseSize(size_text);
    if (!size) Fail(number, {kUnparseableSize, Quote(size_text), kQuoteEnd});

    const std::string path =
        PlanFileSystem::NormalizeSeparators(TrimUnicodeWhitespace(line.substr(tab + 1)));
    const SplitPath split = Split(path);
    // A path that ends in a separator names a directory, and a directory alone is no file.
    if (split.root.empty() || split.components.empty() || path.back() == kPathSeparator) {
      Fail(number, {kPathOpen, Quote(path), kNotAbsolute});
    }
    // A plan's names are taken as they stand, while a path elsewhere resolves "." and "..": such
    // an entry would stand for another folder than the one it is shown as.
    for (std::string_view component : split.components) {
      if (component == "." || component == "..") {
        Fail(number, {kPathOpen, Quote(path), kHasA, component, kDotComponent});
      }
    }
    if (!root_) {
      root_ = std::string(split.root);
    } else if (!EqualsOrdinalIgnoreCase(split.root, *root_)) {
      Fail(number, {kPathOpen, Quote(path), kOnRoot, Quote(split.root), kStartedOn, Quote(*root_),
                    kShareOneRoot});
    }
    int64_t total = 0;
    if (__builtin_add_overflow(total_bytes_, *size, &total)) Fail(number, {kTotalOverflows});
    total_bytes_ = total;

    // Plans usually list a directory's files together: the last directory is looked up once.
    const auto parents = std::span(split.components).first(split.components.size() - 1);
    std::string directory_path = Join(split.root, parents);
    if (last_directory_ == nullptr || directory_path != last_directory_path_) {
      last_directory_ = &EnsureChain(*root_directory_, parents);
      last_directory_path_ = std::move(directory_path);
    }
    last_directory_->AddFile(ListedFile{.Name = std::string(split.components.back()),
                                        .SizeBytes = *size,
                                        .FileId = std::nullopt,
                                        .LastModified = PlanFileSystem::SynthesizeTimestamp(path)});
  }

  bool Empty() const { return !root_; }
  std::unique_ptr<PlanDirectory> TakeRootDirectory() { return std::move(root_directory_); }
  std::string TakeRoot() { return std::move(*root_); }
  int64_t TotalBytes() const { return total_bytes_; }

 private:
  std::unique_ptr<PlanDirectory> root_directory_ = std::make_unique<PlanDirectory>();
  std::optional<std::string> root_;
  int64_t total_bytes_ = 0;
  std::string last_directory_path_;
  PlanDirectory* last_directory_ = nullptr;
};

}  // namespace

PlanDirectory::~PlanDirectory() {
  std::vector<std::unique_ptr<PlanDirectory>> pending;
  const auto take_children = [&pending](SubdirectoryMap& children) {
    for (auto& entry : children) pending.push_back(std::move(entry.second));
    children.clear();
  };
  take_children(subdirectories_);
  while (!pending.empty()) {
    std::unique_ptr<PlanDirectory> directory = std::move(pending.back());
    pending.pop_back();
    take_children(directory->subdirectories_);
  }
}

const PlanDirectory* PlanDirectory::FindSubdirectory(std::string_view name) const {
  const auto found = subdirectories_.find(name);
  return found == subdirectories_.end() ? nullptr : found->second.get();
}

PlanDirectory& PlanDirectory::EnsureSubdirectory(std::string_view name) {
  auto found = subdirectories_.lower_bound(name);
  if (found == subdirectories_.end() || subdirectories_.key_comp()(name, found->first)) {
    found =
        subdirectories_.emplace_hint(found, std::string(name), std::make_unique<PlanDirectory>());
  }
  return *found->second;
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
      new PlanFileSystem(builder.TakeRootDirectory(), builder.TakeRoot(), total));
}

PlanFileSystem::PlanFileSystem(std::unique_ptr<PlanDirectory> root_directory, std::string root,
                               int64_t total_bytes)
    : root_directory_(std::move(root_directory)),
      root_(std::move(root)),
      total_bytes_(total_bytes) {
  // Numbered breadth first, without recursion: a plan may be tens of thousands of levels deep.
  directories_.push_back(root_directory_.get());
  for (size_t next = 0; next < directories_.size(); ++next) {
    for (const auto& entry : directories_[next]->Subdirectories()) {
      entry.second->index_ = directories_.size();
      directories_.push_back(entry.second.get());
    }
  }
}

std::shared_ptr<const PlanFileSystem> PlanFileSystem::ParseFile(const std::string& path,
                                                                std::stop_token stop) {
  auto reader = std::make_shared<PlanFileReader>(path, std::move(stop));
  return Parse([reader = std::move(reader)] { return reader->NextLine(); });
}

DirectoryListing PlanFileSystem::List(const std::string& path) const {
  const std::string normalized = NormalizeSeparators(path);
  const SplitPath split = Split(normalized);
  // A root with or without its separator is the same directory (C: and C:\).
  if (split.root.empty() ||
      !EqualsOrdinalIgnoreCase(NormalizeKey(split.root), NormalizeKey(root_))) {
    return DirectoryListing::Empty();
  }
  const PlanDirectory* directory = root_directory_.get();
  for (std::string_view name : split.components) {
    directory = directory->FindSubdirectory(name);
    if (directory == nullptr) return DirectoryListing::Empty();
  }
  return ListingOf(*directory);
}

DirectoryListing PlanFileSystem::ListSubdirectory(const std::string& path,
                                                  const ExpectedDirectory& expected) const {
  const PlanDirectory* directory = Identified(expected);
  return directory != nullptr ? ListingOf(*directory) : List(path);
}

DirectoryListing PlanFileSystem::ListSubdirectoryNode(const DirectoryNode& node,
                                                      const ExpectedDirectory& expected) const {
  const PlanDirectory* directory = Identified(expected);
  return directory != nullptr ? ListingOf(*directory) : List(node.FullPath());
}

const PlanDirectory* PlanFileSystem::Identified(const ExpectedDirectory& expected) const {
  if (!expected.Identity || expected.Identity->volume != 0 ||
      expected.Identity->id >= directories_.size()) {
    return nullptr;
  }
  return directories_[expected.Identity->id];
}

DirectoryListing PlanFileSystem::ListingOf(const PlanDirectory& directory) {
  std::vector<ListedDirectory> subdirectories;
  subdirectories.reserve(directory.Subdirectories().size());
  for (const auto& entry : directory.Subdirectories()) {
    ListedDirectory& listed = subdirectories.emplace_back();
    listed.Name = entry.first;
    listed.Identity = DirectoryNode::Identity{.volume = 0, .id = entry.second->Index()};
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

PlanDirectory& PlanFileSystem::EnsureDirectoryChain(PlanDirectory& root,
                                                    std::string_view directory) {
  return EnsureChain(root, Split(directory).components);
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
