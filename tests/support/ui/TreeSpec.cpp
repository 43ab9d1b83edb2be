#include "support/ui/TreeSpec.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace tamsek::testing {

namespace {

// Finds the child by name or appends it. Appending can move the siblings, so references to them
// from earlier calls may dangle; ParseTree holds only the deepest directory and starts again at
// the root for each entry.
DirectorySpec& ChildDirectory(DirectorySpec& parent, std::string_view name) {
  for (DirectorySpec& child : parent.Subdirectories) {
    if (child.Name == name) return child;
  }
  return parent.Subdirectories.emplace_back(DirectorySpec{std::string(name), {}, {}});
}

// Children are created and added before the recursion, so children[i] keeps matching
// Subdirectories[i]. Accumulate gets only this directory's own files, because each descendant adds
// its own share later.
void Publish(DirectoryNode& node, const DirectorySpec& spec) {
  std::vector<DirectoryNode*> children;
  for (const DirectorySpec& child : spec.Subdirectories) {
    children.push_back(node.CreateChild(child.Name));
  }
  node.AddSubdirectories(children);
  FileBlockBuilder files;
  int64_t bytes = 0;
  int64_t items = 0;
  for (const DirectorySpec::File& file : spec.Files) {
    // An empty file is listed but adds neither bytes nor an item to the totals.
    const bool counted = file.SizeBytes > 0;
    files.Add(file.Name, file.SizeBytes, Timestamp{file.SizeBytes * 7}, counted);
    if (counted) {
      bytes += file.SizeBytes;
      ++items;
    }
  }
  node.AddFiles(std::move(files));
  node.Accumulate(bytes, items);
  for (size_t i = 0; i < children.size(); ++i) Publish(*children[i], spec.Subdirectories[i]);
}

// Sizes spread over several orders of magnitude, some zero; the low digits count up, so no two
// non-zero sizes are equal and the layout's order is fully determined.
void FillRandom(DirectorySpec& spec, std::mt19937& random, int depth_left, int64_t& serial) {
  std::uniform_int_distribution<int> file_count(0, 12);
  // At depth zero the range is 0 to 0, so no "d" directories are made and the recursion ends. The
  // crowd directory below does not depend on the depth.
  std::uniform_int_distribution<int> directory_count(0, depth_left > 0 ? 4 : 0);
  std::uniform_real_distribution<double> magnitude(0, 7);
  std::bernoulli_distribution zero(0.05);
  const int files = file_count(random);
  for (int i = 0; i < files; ++i) {
    // A magnitude of 2.5 gives 316, so with serial 7 the size is 316007. The serial is shared by
    // the whole recursion, and a zero-sized file does not use one up. The order of the random
    // draws decides the tree, so reordering them changes what a seed produces.
    const int64_t size =
        zero(random) ? 0
                     : static_cast<int64_t>(std::pow(10.0, magnitude(random))) * 1000 + ++serial;
    spec.Files.push_back({"f" + std::to_string(i), size});
  }
  // Now and then a directory of many like-sized files, which often only an aggregate can show.
  if (std::bernoulli_distribution(0.3)(random)) {
    // This reference is valid only until the next directory is appended to the same vector, so the
    // crowd is filled first.
    DirectorySpec& crowd = spec.Subdirectories.emplace_back();
    crowd.Name = "crowd";
    const auto base = static_cast<int64_t>(std::pow(10.0, magnitude(random))) * 1000;
    for (int i = 0; i < 40; ++i) crowd.Files.push_back({"c" + std::to_string(i), base + ++serial});
  }
  const int directories = directory_count(random);
  for (int i = 0; i < directories; ++i) {
    DirectorySpec& child = spec.Subdirectories.emplace_back();
    child.Name = "d" + std::to_string(i);
    FillRandom(child, random, depth_left - 1, serial);
  }
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string result(text);
  while (result.back() == '0') result.pop_back();
  // The decimal point stops the stripping of zeros, so "100.00" becomes "100" and "12.50" becomes
  // "12.5". A tiny negative value prints as "-0.00" and ends up as "0".
  if (result.back() == '.') result.pop_back();
  return result == "-0" ? "0" : result;
}

const char* KindName(TileKind kind) {
  switch (kind) {
    case TileKind::Directory:
      return "Dir";
    case TileKind::File:
      return "File";
    case TileKind::Aggregation:
      return "Aggregate";
    case TileKind::FreeSpace:
      return "FreeSpace";
  }
  return "?";
}

}  // namespace

DirectorySpec ParseTree(std::string_view text) {
  DirectorySpec root{"root", {}, {}};
  std::istringstream lines{std::string(text)};
  int64_t size = 0;
  std::string path;
  // Extraction splits at white space, so a path cannot contain spaces, and reading stops at the
  // first entry that does not begin with a number.
  while (lines >> size >> path) {
    DirectorySpec* directory = &root;
    size_t begin = 0;
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', begin)) {
      directory = &ChildDirectory(*directory, std::string_view(path).substr(begin, slash - begin));
      begin = slash + 1;
    }
    // For "5 a/b.txt" begin is 2 and the file is "b.txt"; for "0 a/" begin equals the length, so
    // only the directory is made.
    if (begin < path.size()) directory->Files.push_back({path.substr(begin), size});
  }
  return root;
}

DirectorySpec RandomTree(std::mt19937& random, int max_depth) {
  DirectorySpec root{"root", {}, {}};
  int64_t serial = 0;
  FillRandom(root, random, max_depth, serial);
  return root;
}

std::shared_ptr<DirectoryNode> BuildTree(const DirectorySpec& spec) {
  std::shared_ptr<DirectoryNode> root = DirectoryNode::CreateRoot(spec.Name);
  Publish(*root, spec);
  return root;
}

std::string Describe(const std::vector<TreemapTile>& tiles) {
  std::string text;
  for (const TreemapTile& tile : tiles) {
    const QRectF& b = tile.Bounds;
    text += KindName(tile.Kind);
    // A tile without a name skips this field, leaving no double space in the line.
    if (!tile.Name.isEmpty()) text += " " + tile.Name.toStdString();
    text += " " + Number(b.x()) + "," + Number(b.y()) + "," + Number(b.width()) + "," +
            Number(b.height()) + " @" + std::to_string(tile.Depth);
    if (tile.Kind == TileKind::Aggregation) text += " x" + std::to_string(tile.AggregatedItemCount);
    text += "\n";
  }
  return text;
}

}  // namespace tamsek::testing
