#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/Timestamp.h"
#include "scanning/IFileSystem.h"
#include "scanning/PlanFileReader.h"
#include "util/Paths.h"
#include "util/TracedError.h"

namespace tamsek {

// A plan that breaks the plan-file format; the message names the line and is meant for the user.
class PlanFormatError : public TracedError {
 public:
  using TracedError::TracedError;
};

// Plan paths compare ordinally without regard to case (ASCII letters fold to upper case).
struct PlanNameLess {
  bool operator()(std::string_view a, std::string_view b) const;
};
struct PlanKeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view key) const;
};
struct PlanKeyEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

// One directory of a plan: its files in plan order and the names of its subdirectories.
class PlanDirectory {
 public:
  using NameSet = std::set<std::string, PlanNameLess>;

  PlanDirectory() : files_(std::make_shared<std::vector<ListedFile>>()) {}

  const std::vector<ListedFile>& Files() const { return *files_; }
  // Sorted without regard to case; a name that differs from a present one only in case is not
  // added again.
  const NameSet& SubdirectoryNames() const { return subdirectory_names_; }

  void AddFile(ListedFile file) { files_->push_back(std::move(file)); }
  void AddSubdirectoryName(std::string_view name) { subdirectory_names_.emplace(name); }
  // The file list itself, for listings that share it instead of copying.
  std::shared_ptr<const std::vector<ListedFile>> SharedFiles() const { return files_; }

 private:
  std::shared_ptr<std::vector<ListedFile>> files_;
  NameSet subdirectory_names_;
};

// The file system of a plan file: lines of "size<TAB>absolute path" describing a tree that exists
// only in memory. Immutable once parsed; List may be called from any number of threads at once.
//
// Paths use the platform's separator: both '/' and '\' in a plan become kPathSeparator, so one
// plan scans on every system. Directories are keyed by the paths the scan builds with JoinPath
// from the root (repeated separators fold, a drive alone such as C: is followed by one), so
// every planned directory is found again when the scan lists it.
class PlanFileSystem final : public IFileSystem {
 public:
  using DirectoryMap = std::unordered_map<std::string, PlanDirectory, PlanKeyHash, PlanKeyEqual>;
  // The next line without its terminator, or none after the last one. What it throws passes
  // through Parse unchanged.
  using LineSource = std::function<std::optional<std::string>()>;

  // Reads all lines in order; throws PlanFormatError at the first bad line. Parse releases the
  // line source it was given before it returns or throws.
  static std::shared_ptr<const PlanFileSystem> Parse(LineSource next_line);
  // Parse over the lines of a file (UTF-8, or UTF-16 when its byte-order mark says so; lines end
  // at LF, CR or CR LF). Throws PlanReadError when the file cannot be opened or read.
  static std::shared_ptr<const PlanFileSystem> ParseFile(const std::string& path);

  // The root of the plan's first file line with the platform's separator (C:\ or C:/, /).
  const std::string& Root() const { return root_; }
  int64_t TotalBytes() const { return total_bytes_; }

  // The planned directory at `path` (trailing separators and case ignored); an unknown path
  // lists as empty. Never throws FileSystemError.
  DirectoryListing List(const std::string& path) const override;

  // Every '/' and '\' becomes `separator`.
  static std::string NormalizeSeparators(std::string_view path, char separator = kPathSeparator);
  // The path without its trailing '\' and '/' characters: the key of a directory.
  static std::string_view NormalizeKey(std::string_view path);
  // A fixed last-modified time between 2021-08-02 and 2026-08-01, derived from the path.
  static Timestamp SynthesizeTimestamp(std::string_view path);
  // The entry of `directory` (a path with the platform's separators, joined as the scan joins
  // it) in `map`, made with every missing ancestor down to the root.
  static PlanDirectory& EnsureDirectoryChain(DirectoryMap& map, std::string_view directory,
                                             std::string_view root_key);
  // The length of the path's root, or 0 when it has none. `path` uses `separator` only. Roots:
  // a drive with a separator (C:\), a drive alone (C:), a share (\\server\share) and a single
  // leading separator.
  static size_t RootLength(std::string_view path, char separator = kPathSeparator);

 private:
  PlanFileSystem(DirectoryMap directories, std::string root, int64_t total_bytes)
      : directories_(std::move(directories)), root_(std::move(root)), total_bytes_(total_bytes) {}

  DirectoryMap directories_;
  std::string root_;
  int64_t total_bytes_ = 0;
};

}  // namespace tamsek
