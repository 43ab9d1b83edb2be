#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "model/Timestamp.h"
#include "scanning/IFileSystem.h"
#include "scanning/PlanFileReader.h"
#include "util/OrdinalIgnoreCase.h"
#include "util/Paths.h"
#include "util/TracedError.h"

namespace tamsek {

// A plan that breaks the plan-file format; the message names the line and is meant for the user.
class PlanFormatError : public TracedError {
 public:
  using TracedError::TracedError;
};

// One directory of a plan: its files in plan order and its subdirectories by name. A plan is a
// tree of these rather than a map of paths, so its memory grows with the plan's text and not
// with the square of its depth.
class PlanDirectory {
 public:
  // Sorted ordinally without regard to case; a name that equals a present one without regard to
  // case is not added again.
  using SubdirectoryMap =
      std::map<std::string, std::unique_ptr<PlanDirectory>, OrdinalIgnoreCaseLess>;

  PlanDirectory() : files_(std::make_shared<std::vector<ListedFile>>()) {}
  PlanDirectory(const PlanDirectory&) = delete;
  PlanDirectory& operator=(const PlanDirectory&) = delete;
  // Takes the subtree apart level by level: a deep plan would otherwise recurse once per level.
  ~PlanDirectory();

  const std::vector<ListedFile>& Files() const { return *files_; }
  // The directory's number within its plan, which its listed identity carries.
  uint64_t Index() const { return index_; }
  const SubdirectoryMap& Subdirectories() const { return subdirectories_; }
  // The subdirectory of that name without regard to case, or none.
  const PlanDirectory* FindSubdirectory(std::string_view name) const;

  void AddFile(ListedFile file) { files_->push_back(std::move(file)); }
  // The subdirectory of that name without regard to case, made when there is none.
  PlanDirectory& EnsureSubdirectory(std::string_view name);
  // The file list itself, for listings that share it instead of copying.
  std::shared_ptr<const std::vector<ListedFile>> SharedFiles() const { return files_; }

 private:
  friend class PlanFileSystem;

  std::shared_ptr<std::vector<ListedFile>> files_;
  SubdirectoryMap subdirectories_;
  uint64_t index_ = 0;
};

// The file system of a plan file: lines of "size<TAB>absolute path" describing a tree that exists
// only in memory. Immutable once parsed; List may be called from any number of threads at once.
//
// Paths use the platform's separator: both '/' and '\' in a plan become kPathSeparator, so one
// plan scans on every system. A listed path is split into its root and its names (repeated
// separators fold; C: and C:\ are one root), so every planned directory is found again under
// the paths the scan joins from the root. Names and roots compare ordinally without regard to
// case, letter by letter in every script.
//
// Each listed subdirectory carries the plan's own number of it as its identity, and a
// subdirectory listed with that identity is found by it at once: neither its path nor the plan's
// tree is walked, so a scan costs time in proportion to the plan, however deep it is.
class PlanFileSystem final : public IFileSystem {
 public:
  // The next line without its terminator, or none after the last one. What it throws passes
  // through Parse unchanged.
  using LineSource = std::function<std::optional<std::string>()>;

  // Reads all lines in order; throws PlanFormatError at the first bad line, and at any line
  // longer than kMaxPlanLineBytes. Parse releases the line source it was given before it
  // returns or throws.
  static std::shared_ptr<const PlanFileSystem> Parse(LineSource next_line);
  // Parse over the lines of a file (UTF-8, or UTF-16 or UTF-32 when its byte-order mark says so;
  // lines end at LF, CR or CR LF). Throws PlanReadError when the file cannot be opened or read
  // or is no regular file, and PlanReadStopped soon after a stop is requested through `stop`.
  static std::shared_ptr<const PlanFileSystem> ParseFile(const std::string& path,
                                                         std::stop_token stop = {});

  // The root of the plan's first file line with the platform's separator (C:\ or C:/, /).
  const std::string& Root() const { return root_; }
  int64_t TotalBytes() const { return total_bytes_; }

  // The planned directory at `path` (trailing separators and case ignored); an unknown path
  // lists as empty. Never throws FileSystemError.
  DirectoryListing List(const std::string& path) const override;
  // The directory that the identity names, found without a look at the path; List of the path
  // for an identity that is none of this plan's.
  DirectoryListing ListSubdirectory(const std::string& path,
                                    const ExpectedDirectory& expected) const override;
  // As ListSubdirectory, without the node's path being built at all.
  DirectoryListing ListSubdirectoryNode(const DirectoryNode& node,
                                        const ExpectedDirectory& expected) const override;
  bool IsOnDisk() const override { return false; }

  // Every '/' and '\' becomes `separator`.
  static std::string NormalizeSeparators(std::string_view path, char separator = kPathSeparator);
  // The path without its trailing '\' and '/' characters: the key of a directory.
  static std::string_view NormalizeKey(std::string_view path);
  // A fixed last-modified time between 2021-08-02 and 2026-08-01, derived from the path.
  static Timestamp SynthesizeTimestamp(std::string_view path);
  // The directory at `directory` (a path with the platform's separators) below `root`, the
  // directory of its root, made with every missing ancestor.
  static PlanDirectory& EnsureDirectoryChain(PlanDirectory& root, std::string_view directory);
  // The length of the path's root, or 0 when it has none. `path` uses `separator` only. Roots:
  // a drive with a separator (C:\), a drive alone (C:), a share (\\server\share) and a single
  // leading separator.
  static size_t RootLength(std::string_view path, char separator = kPathSeparator);

 private:
  PlanFileSystem(std::unique_ptr<PlanDirectory> root_directory, std::string root,
                 int64_t total_bytes);

  // The directory that an identity listed by this plan names, or none.
  const PlanDirectory* Identified(const ExpectedDirectory& expected) const;
  static DirectoryListing ListingOf(const PlanDirectory& directory);

  std::unique_ptr<PlanDirectory> root_directory_;
  // Every directory of the plan by its number.
  std::vector<const PlanDirectory*> directories_;
  std::string root_;
  int64_t total_bytes_ = 0;
};

}  // namespace tamsek
