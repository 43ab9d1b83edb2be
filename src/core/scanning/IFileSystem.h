#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/DirectoryNode.h"
#include "model/Timestamp.h"

namespace tamsek {

struct ListedFile {
  std::string Name;
  // The size to count: the logical length, or the on-disk size where the file system says so.
  int64_t SizeBytes = 0;
  // Unique within its volume; present where hard links must be recognised.
  std::optional<int64_t> FileId;
  Timestamp LastModified;

  friend bool operator==(const ListedFile&, const ListedFile&) = default;
};

struct ListedDirectory {
  std::string Name;
  // A symbolic link or another kind of link to a directory; followed only on request.
  bool IsSymlink = false;
  // Present for links and mount points; absent means "same volume as the parent".
  std::optional<int64_t> VolumeId;
  // The directory's own identity where the file system knows it before opening it (device and
  // inode on Linux), used to keep followed links from descending into their own ancestors and
  // checked when the directory is opened. A file system may leave it to the directory's own
  // listing (DirectoryListing::OwnIdentity).
  std::optional<DirectoryNode::Identity> Identity;

  friend bool operator==(const ListedDirectory&, const ListedDirectory&) = default;
};

// A directory a file system keeps open after listing it, so that its subdirectories can be
// opened relative to it rather than by their whole path. Only the file system that made it
// knows what it holds; it stays open while anyone holds it.
class OpenDirectory {
 public:
  virtual ~OpenDirectory() = default;
};

// What a parent's listing saw of a subdirectory, for listing it afterwards by its path.
struct ExpectedDirectory {
  bool IsSymlink = false;
  std::optional<DirectoryNode::Identity> Identity;
  // The parent as its file system kept it open, if it did.
  std::shared_ptr<const OpenDirectory> Parent = nullptr;

  friend bool operator==(const ExpectedDirectory&, const ExpectedDirectory&) = default;
};

// One directory's files and immediate subdirectories, in the order the file system gave them.
// Immutable once built; the file list may be shared with the file system that made it.
class DirectoryListing {
 public:
  DirectoryListing() : files_(EmptyFiles()) {}
  DirectoryListing(std::shared_ptr<const std::vector<ListedFile>> files,
                   std::vector<ListedDirectory> directories, bool names_unique = false)
      : files_(files ? std::move(files) : EmptyFiles()),
        directories_(std::move(directories)),
        names_unique_(names_unique) {}
  DirectoryListing(std::vector<ListedFile> files, std::vector<ListedDirectory> directories,
                   bool names_unique = false, std::shared_ptr<const OpenDirectory> open = nullptr)
      : DirectoryListing(std::make_shared<const std::vector<ListedFile>>(std::move(files)),
                         std::move(directories), names_unique) {
    open_ = std::move(open);
  }

  static const DirectoryListing& Empty();

  const std::vector<ListedFile>& Files() const { return *files_; }
  const std::vector<ListedDirectory>& Directories() const { return directories_; }
  // True when the source guarantees that no file name repeats (a real directory); lets the scan
  // skip its duplicate check.
  bool NamesUnique() const { return names_unique_; }
  // The listed directory, kept open for listing its subdirectories; none where not kept.
  const std::shared_ptr<const OpenDirectory>& Open() const { return open_; }
  // What the listed directory was when the file system opened it; none where it knows no
  // identities.
  const std::optional<DirectoryNode::Identity>& OwnIdentity() const { return own_identity_; }
  void SetOwnIdentity(DirectoryNode::Identity identity) { own_identity_ = identity; }

 private:
  static std::shared_ptr<const std::vector<ListedFile>> EmptyFiles();

  std::shared_ptr<const std::vector<ListedFile>> files_;
  std::vector<ListedDirectory> directories_;
  bool names_unique_ = false;
  std::shared_ptr<const OpenDirectory> open_;
  std::optional<DirectoryNode::Identity> own_identity_;
};

// The two kinds of listing failure that a scan absorbs as issues. Anything else thrown by List is
// a third kind that ends the worker meeting it.
class FileSystemError : public std::runtime_error {
 public:
  enum class Kind { AccessDenied, Io };
  FileSystemError(Kind kind, const std::string& message)
      : std::runtime_error(message), kind_(kind) {}
  Kind ErrorKind() const { return kind_; }

 private:
  Kind kind_;
};

class IFileSystem {
 public:
  virtual ~IFileSystem() = default;
  // Lists one directory without descending. Throws FileSystemError for access denied or an I/O
  // error. Called by all scan workers at once, each for another directory.
  virtual DirectoryListing List(const std::string& path) const = 0;
  // Lists a subdirectory as its parent's listing reported it. A file system that knows
  // identities fails with an I/O error where the path no longer leads to that directory (it, or
  // a directory above it, was replaced by a link since), and follows a link at the path's end
  // only where the listing reported one. `expected.Parent` is what the parent's listing kept
  // open, if anything. Wrappers must pass this on, not only List.
  virtual DirectoryListing ListSubdirectory(const std::string& path,
                                            const ExpectedDirectory& /*expected*/) const {
    return List(path);
  }
  // ListSubdirectory of the node's full path. The scan lists through this: a file system that
  // finds a directory by its identity alone overrides it and spares the path, whose building
  // costs the node's depth.
  virtual DirectoryListing ListSubdirectoryNode(const DirectoryNode& node,
                                                const ExpectedDirectory& expected) const {
    return ListSubdirectory(node.FullPath(), expected);
  }
  // The identity of a directory given by path (the scan root), where the file system knows one.
  virtual std::optional<DirectoryNode::Identity> IdentifyDirectory(const std::string&) const {
    return std::nullopt;
  }
  // Whether the entries it lists are the disk's own, which a delete may act on; false for a
  // synthetic tree whose paths only happen to name real ones.
  virtual bool IsOnDisk() const { return true; }
};

}  // namespace tamsek
