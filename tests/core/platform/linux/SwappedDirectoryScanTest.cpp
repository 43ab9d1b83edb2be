// Scans over the real file system while directories are swapped for links to elsewhere: what a
// scan shows inside its root must have been inside the root.
#include <stdio.h>

#include <atomic>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "TempTree.h"
#include "platform/RealFileSystem.h"
#include "platform/VolumeIdResolver.h"
#include "scanning/ScanSession.h"
#include "support/CaseName.h"

namespace tamsek {
namespace {

// Bytes that only the outside tree holds.
constexpr int64_t kOutsideBytes = 3000;

// The real file system that runs `swap` once, right after it has listed `parent`.
class SwapAfterListing final : public IFileSystem {
 public:
  SwapAfterListing(std::string parent, std::function<void()> swap)
      : parent_(std::move(parent)), swap_(std::move(swap)) {}

  // The real listing is read before SwapAfter runs, as an argument to it. The scan therefore gets
  // the entries from before the swap and then opens paths that have changed since.
  DirectoryListing List(const std::string& path) const override {
    return SwapAfter(path, real_.List(path));
  }
  DirectoryListing ListSubdirectory(const std::string& path,
                                    const ExpectedDirectory& expected) const override {
    // `expected` goes through untouched, so the check made against it is the real file system's
    // own.
    return SwapAfter(path, real_.ListSubdirectory(path, expected));
  }
  std::optional<DirectoryNode::Identity> IdentifyDirectory(const std::string& path) const override {
    return real_.IdentifyDirectory(path);
  }

 private:
  DirectoryListing SwapAfter(const std::string& path, DirectoryListing listing) const {
    // The comparison is character for character, so `parent_` must be spelled as the scan spells
    // its paths, or the swap never happens.
    if (path == parent_) swap_();
    return listing;
  }

  const RealFileSystem real_;
  const std::string parent_;
  const std::function<void()> swap_;
};

ScanResult Scan(const std::string& root, std::shared_ptr<const IFileSystem> file_system,
                bool follow_symlinks) {
  ScanOptions options;
  options.WorkerCount = 4;
  options.FollowSymlinks = follow_symlinks;
  auto session = std::make_shared<ScanSession>(root, std::move(file_system), options,
                                               VolumeIdResolver::Resolve(root));
  // Waiting here keeps the session, and whatever the file system's callback captured by reference,
  // alive until the scan has ended.
  return session->RunAsync({}).get();
}

// Whether a file named `name` shows anywhere in the tree.
bool Shows(const DirectoryNode& node, std::string_view name) {
  if (node.FindFile(name)) return true;
  for (const DirectoryNode* child : node.Subdirectories()) {
    if (Shows(*child, name)) return true;
  }
  return false;
}

// Lays out a tree to scan next to one that must not leak into it. The outside tree holds a secret
// both at its top and in "sub", so a link shows up whether it replaces a subdirectory (leading to
// outside/secret) or its parent (where the path "sub" still resolves, to outside/sub/secret).
class SwappedDirectoryScanTest : public testing::TempTree {
 protected:
  void SetUp() override {
    TempTree::SetUp();
    MakeDir("outside");
    MakeFile("outside/secret", std::string(kOutsideBytes, 's'));
    MakeDir("outside/sub");
    MakeFile("outside/sub/secret", std::string(kOutsideBytes, 's'));
    MakeDir("scan");
  }

  // Puts a link to "outside" where `relative` was, the directory moving to "aside".
  void SwapForLink(const std::string& relative) const {
    // The name must be free before the link can take it. "aside" lies next to "scan", not in it,
    // so the moved directory drops out of the scan.
    ASSERT_EQ(rename(Path(relative).c_str(), Path("aside").c_str()), 0);
    MakeSymlink(Path("outside"), relative);
  }
};

struct SwapCase {
  const char* name;
  // Listed before the swap; its subdirectory "sub" is listed after it.
  const char* listed_first;
  const char* swapped;
  // Whether "sub" is still listed: it is opened relative to its parent as that was listed, so a
  // link put in place of the parent does not lead it astray.
  bool sub_listed;
};
void PrintTo(const SwapCase& c, std::ostream* os) { *os << c.name; }

class SwapAfterListingTest : public SwappedDirectoryScanTest,
                             public ::testing::WithParamInterface<SwapCase> {};

TEST_P(SwapAfterListingTest, LinkIsNotFollowed) {
  const SwapCase& c = GetParam();
  MakeDir("scan/dir");
  MakeDir("scan/dir/sub");
  MakeFile("scan/dir/sub/own", "1");
  const std::string swapped = std::string("scan/") + c.swapped;
  auto file_system = std::make_shared<SwapAfterListing>(Path(std::string("scan/") + c.listed_first),
                                                        [&] { SwapForLink(swapped); });
  const ScanResult result = Scan(Path("scan"), file_system, /*follow_symlinks=*/false);

  EXPECT_FALSE(Shows(*result.Root, "secret"));
  EXPECT_EQ(result.Root->TotalBytes(), c.sub_listed ? 1 : 0);
  EXPECT_EQ(result.InaccessibleDirectoryCount, c.sub_listed ? 0 : 1);
  const DirectoryNode* sub = result.Root->FindSubdirectory("dir")->FindSubdirectory("sub");
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->State(), c.sub_listed ? ScanState::Complete : ScanState::Error);
}

INSTANTIATE_TEST_SUITE_P(Swaps, SwapAfterListingTest,
                         ::testing::Values(SwapCase{"TheDirectoryItself", "dir", "dir/sub", false},
                                           SwapCase{"ItsParent", "dir", "dir", true}),
                         testing::CaseName());

TEST_F(SwappedDirectoryScanTest, FollowedLinkIsStillFollowed) {
  MakeSymlink(Path("outside"), "scan/link");
  const ScanResult result =
      Scan(Path("scan"), std::make_shared<RealFileSystem>(), /*follow_symlinks=*/true);
  // 6000 bytes: outside/secret and outside/sub/secret, as "scan" has no files of its own. A link
  // that was there from the start is followed when asked for, so the refusal above is not a ban on
  // links.
  EXPECT_EQ(result.Root->TotalBytes(), 2 * kOutsideBytes);
  EXPECT_EQ(result.InaccessibleDirectoryCount, 0);
  EXPECT_TRUE(result.Root->FindSubdirectory("link")->FindSubdirectory("sub")->FindFile("secret"));
}

// Another thread keeps swapping the scan's directories with links to "outside" while scans run.
TEST_F(SwappedDirectoryScanTest, ConcurrentSwapsNeverBringOutsideDataIn) {
  constexpr int kDirectories = 48;
  constexpr int kScans = 60;
  const auto name = [](const char* prefix, int i) { return prefix + std::to_string(i); };
  for (int i = 0; i < kDirectories; ++i) {
    MakeDir("scan/" + name("d", i));
    MakeDir("scan/" + name("d", i) + "/sub");
    MakeFile("scan/" + name("d", i) + "/sub/own", "1");
    MakeSymlink(Path("outside"), "scan/" + name("l", i));
  }
  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    std::vector<bool> swapped(kDirectories, false);
    const auto exchange = [&](int i) {
      // RENAME_EXCHANGE trades the two names in one atomic step, so neither path is ever missing
      // and a scan meets either the directory or the link. The flag flips only on success and so
      // tells which pairs are crossed.
      if (renameat2(AT_FDCWD, Path("scan/" + name("d", i)).c_str(), AT_FDCWD,
                    Path("scan/" + name("l", i)).c_str(), RENAME_EXCHANGE) == 0) {
        swapped[i] = !swapped[i];
      }
    };
    // Relaxed order is enough, as the flag hands over no other data; join() does the
    // synchronising.
    for (int i = 0; !stop.load(std::memory_order_relaxed); i = (i + 1) % kDirectories) exchange(i);
    // Exchanges the crossed pairs once more, which puts directories back under "d" and links under
    // "l".
    for (int i = 0; i < kDirectories; ++i) {
      if (swapped[i]) exchange(i);
    }
  });
  const auto file_system = std::make_shared<RealFileSystem>();
  for (int run = 0; run < kScans; ++run) {
    const ScanResult result = Scan(Path("scan"), file_system, /*follow_symlinks=*/false);
    EXPECT_FALSE(Shows(*result.Root, "secret")) << "run " << run;
    // The 48 "own" files hold one byte each, while a single outside file would add 3000, so this
    // catches outside bytes even without the name.
    EXPECT_LE(result.Root->TotalBytes(), kDirectories) << "run " << run;
    // Leaves the loop, not the test: destroying a thread that has not been joined ends the
    // process, so the lines below must run. The checks above are EXPECT and not ASSERT for the
    // same reason.
    if (HasFailure()) break;
  }
  stop = true;
  swapper.join();
}

}  // namespace
}  // namespace tamsek
