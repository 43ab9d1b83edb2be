#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "scanning/IFileSystem.h"
#include "util/Paths.h"

namespace tamsek::testing {

// An in-memory file system: listings and failures by path, and an optional hook that runs
// before a path is listed (to block, count or cancel).
class FakeFileSystem final : public IFileSystem {
 public:
  using Hook = std::function<void(const std::string& path)>;

  // A second call for the same path replaces its listing. It does not clear a failure set for that
  // path, which still takes precedence.
  FakeFileSystem& Dir(const std::string& path, std::vector<ListedFile> files,
                      std::vector<ListedDirectory> dirs = {}) {
    listings_[path] = DirectoryListing(std::move(files), std::move(dirs));
    return *this;
  }
  FakeFileSystem& Fail(const std::string& path, FileSystemError::Kind kind) {
    failures_[path] = kind;
    return *this;
  }
  // Makes listing the path throw std::logic_error instead of FileSystemError, for testing how a
  // caller handles an unexpected exception. When Fail names the same path, Fail wins.
  FakeFileSystem& Throw(const std::string& path, std::string message) {
    third_kind_[path] = std::move(message);
    return *this;
  }
  void OnList(Hook hook) { hook_ = std::move(hook); }
  void SetIdentity(const std::string& path, DirectoryNode::Identity identity) {
    identities_[path] = identity;
  }

  DirectoryListing List(const std::string& path) const override {
    {
      std::lock_guard lock(mutex_);
      listed_.push_back(path);
    }
    if (hook_) hook_(path);
    if (auto f = failures_.find(path); f != failures_.end()) {
      throw FileSystemError(f->second, "failed: " + path);
    }
    if (auto t = third_kind_.find(path); t != third_kind_.end()) {
      throw std::logic_error(t->second);
    }
    auto it = listings_.find(path);
    DirectoryListing listing = it == listings_.end() ? DirectoryListing() : it->second;
    // Like a real one, the listing tells what the directory was when it was opened.
    if (auto identity = IdentifyDirectory(path)) listing.SetOwnIdentity(*identity);
    return listing;
  }

  // Neither records the path nor runs the hook, and failures set for the path do not apply.
  std::optional<DirectoryNode::Identity> IdentifyDirectory(const std::string& path) const override {
    auto it = identities_.find(path);
    if (it == identities_.end()) return std::nullopt;
    return it->second;
  }

  std::vector<std::string> Listed() const {
    std::lock_guard lock(mutex_);
    return listed_;
  }

 private:
  std::map<std::string, DirectoryListing> listings_;
  std::map<std::string, FileSystemError::Kind> failures_;
  std::map<std::string, std::string> third_kind_;
  std::map<std::string, DirectoryNode::Identity> identities_;
  Hook hook_;
  mutable std::mutex mutex_;
  mutable std::vector<std::string> listed_;
};

inline ListedFile File(std::string name, int64_t size, std::optional<int64_t> id = std::nullopt) {
  return {std::move(name), size, id, Timestamp{1}};
}

inline ListedDirectory Sub(std::string name, bool link = false,
                           std::optional<int64_t> volume = std::nullopt) {
  return {std::move(name), link, volume, std::nullopt};
}

// "/r" joined with more parts by the platform's join.
inline std::string P(std::initializer_list<std::string_view> parts) {
  std::string path;
  for (std::string_view part : parts)
    path = path.empty() ? std::string(part) : JoinPath(path, part);
  return path;
}

}  // namespace tamsek::testing
