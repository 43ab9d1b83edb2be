#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "Treemap/Tiles/TreemapTile.h"
#include "model/DirectoryNode.h"

namespace tamsek::testing {

// The shape of a directory before it becomes a tree: files and subdirectories in listing order.
struct DirectorySpec {
  struct File {
    std::string Name;
    int64_t SizeBytes = 0;
  };
  std::string Name;
  std::vector<File> Files;
  std::vector<DirectorySpec> Subdirectories;
};

// Parses lines of "SIZE PATH" (a path relative to the root, '/' between names; a path ending in
// '/' with any size names an empty directory) into a spec of the root named "root".
DirectorySpec ParseTree(std::string_view text);

// A random tree: up to `max_depth` levels, sizes spread over several orders of magnitude, some
// zero, no two non-zero file sizes equal.
DirectorySpec RandomTree(std::mt19937& random, int max_depth);

// Builds the tree the way a scan publishes it: each directory's children and files in one
// publication, then its counted bytes and items added up the chain.
std::shared_ptr<DirectoryNode> BuildTree(const DirectorySpec& spec);

// "Kind name x,y,w,h @depth", coordinates rounded to two decimals, one tile per line; aggregate
// tiles add "xN" for their item count.
std::string Describe(const std::vector<TreemapTile>& tiles);

}  // namespace tamsek::testing
