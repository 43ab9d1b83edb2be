#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "model/DirectoryNode.h"

namespace tamsek::testing {

// Builds scan trees for tests from a short text form: "a/b/" is a directory, "a/b/f.txt=100" a
// file of 100 bytes (with its directories). Files count in the totals when larger than zero, as
// a scan counts them. A file may be given its last-modified time.
class TestTree {
 public:
  explicit TestTree(std::string_view root_name,
                    std::initializer_list<std::string_view> entries = {})
      : root_(DirectoryNode::CreateRoot(root_name)) {
    Add(entries);
  }

  DirectoryNode& Root() const { return *root_; }
  const std::shared_ptr<DirectoryNode>& Handle() const { return root_; }

  void Add(std::initializer_list<std::string_view> entries) {
    for (std::string_view entry : entries) Add(entry);
  }

  void Add(std::string_view entry, Timestamp last_modified = Timestamp{}) {
    const size_t equals = entry.find('=');
    std::string_view path = entry.substr(0, equals);
    DirectoryNode* directory = root_.get();
    for (size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/')) {
      directory = &Directory(*directory, path.substr(0, slash));
      path.remove_prefix(slash + 1);
    }
    if (equals == std::string_view::npos) return;
    const int64_t size = std::stoll(std::string(entry.substr(equals + 1)));
    FileBlockBuilder files;
    files.Add(path, size, last_modified, size > 0);
    directory->AddFiles(std::move(files));
    if (size > 0) directory->Accumulate(size, 1);
  }

  // The node at `path` ("a/b"), or null.
  DirectoryNode* Find(std::string_view path) const {
    DirectoryNode* node = root_.get();
    while (node != nullptr && !path.empty()) {
      const size_t slash = path.find('/');
      node = node->FindSubdirectory(path.substr(0, slash));
      path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return node;
  }

  DirectoryNode& At(std::string_view path) const { return *Find(path); }

 private:
  static DirectoryNode& Directory(DirectoryNode& parent, std::string_view name) {
    if (DirectoryNode* existing = parent.FindSubdirectory(name)) return *existing;
    return *parent.AddSubdirectory(parent.CreateChild(std::string(name)));
  }

  std::shared_ptr<DirectoryNode> root_;
};

}  // namespace tamsek::testing
