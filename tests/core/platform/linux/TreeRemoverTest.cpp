#include "platform/linux/TreeRemover.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <thread>

#include <gtest/gtest.h>

#include "TempTree.h"
#include "support/CaseName.h"

namespace tamsek {
namespace {

namespace fs = std::filesystem;

// The message TreeRemover::Remove threw, or "" when it succeeded.
std::string RemoveError(const std::string& path) {
  try {
    TreeRemover::Remove(path);
    return {};
  } catch (const std::system_error& e) {
    return e.what();
  }
}

class TreeRemoverTest : public testing::TempTree {
 protected:
  // A small tree: `relative` with three subdirectories of two files each.
  void MakeSmallTree(const std::string& relative) const {
    MakeDir(relative);
    for (const char* sub : {"/a", "/b", "/c"}) {
      MakeDir(relative + sub);
      MakeFile(relative + sub + "/one", "1");
      MakeFile(relative + sub + "/two", "22");
    }
  }
  bool IsSmallTreeWhole(const std::string& relative) const {
    for (const char* sub : {"/a", "/b", "/c"}) {
      if (!fs::exists(Path(relative + sub + "/one")) || !fs::exists(Path(relative + sub + "/two")))
        return false;
    }
    return true;
  }
  bool Gone(const std::string& relative) const {
    return !fs::exists(fs::symlink_status(Path(relative)));
  }
};

struct BindCase {
  const char* name;
  const char* removed;
  const char* mount_point;  // "tree" or "tree/bound", where "source" is bound
};
void PrintTo(const BindCase& c, std::ostream* os) { *os << c.name; }

class BindMountTest : public TreeRemoverTest, public ::testing::WithParamInterface<BindCase> {};

TEST_P(BindMountTest, IsNotEnteredAndStopsTheDelete) {
  const BindCase& c = GetParam();
  MakeDir("source");
  MakeFile("source/keep.txt", "keep");
  MakeDir("tree");
  MakeFile("tree/own.txt", "x");
  MakeDir("tree/bound");
  if (!MountBind("source", c.mount_point)) GTEST_SKIP() << "this process may not bind-mount";

  EXPECT_EQ(RemoveError(Path(c.removed)),
            "Cannot remove mount point '" + Path(c.mount_point) + "': Invalid cross-device link");
  EXPECT_TRUE(fs::exists(Path("source/keep.txt")));
}

INSTANTIATE_TEST_SUITE_P(Mounts, BindMountTest,
                         ::testing::Values(BindCase{"InsideTheTree", "tree", "tree/bound"},
                                           BindCase{"AtTheTop", "tree", "tree"}),
                         testing::CaseName());

TEST_F(TreeRemoverTest, RemovesATreeDeeperThanTheDescriptorLimit) {
  constexpr int kDepth = 1100;
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  // Made relative to each level, as a path from the top would grow with the square of the depth.
  int level = open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(level, 0);
  ASSERT_EQ(mkdirat(level, "deep", 0755), 0);
  for (int i = 0; i < kDepth; ++i) {
    const int next = openat(level, i == 0 ? "deep" : "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(level);
    ASSERT_GE(next, 0) << i;
    level = next;
    ASSERT_EQ(mkdirat(level, "d", 0755), 0) << i;
    const int file = openat(level, "f", O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(file, 0);
    close(file);
  }
  close(level);

  rlimit limited = saved;
  limited.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limited), 0);
  const std::string error = RemoveError(Path("deep"));
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(Gone("deep"));
}

// While the delete runs, another thread keeps swapping the parent of what is deleted with a
// link to a look-alike tree elsewhere. Resolved once, the delete removes one of the two trees
// whole and leaves the other alone; resolved again midway, it empties one and fails or removes
// the other.
TEST_F(TreeRemoverTest, ParentSwappedForALinkMidwayDoesNotRedirectTheDelete) {
  constexpr int kRuns = 200;
  MakeDir("parent");
  MakeDir("elsewhere");
  MakeSymlink(Path("elsewhere"), "link");
  for (int run = 0; run < kRuns; ++run) {
    MakeSmallTree("parent/victim");
    MakeSmallTree("elsewhere/victim");
    std::atomic<bool> stop{false};
    std::atomic<int> swaps{0};
    std::thread swapper([&] {
      while (!stop.load(std::memory_order_relaxed)) {
        if (renameat2(AT_FDCWD, Path("parent").c_str(), AT_FDCWD, Path("link").c_str(),
                      RENAME_EXCHANGE) == 0) {
          swaps.fetch_add(1, std::memory_order_relaxed);
        }
      }
    });
    while (swaps.load() < 2) std::this_thread::yield();
    const std::string error = RemoveError(Path("parent/victim"));
    stop = true;
    swapper.join();
    if (swaps.load() % 2 != 0) {
      ASSERT_EQ(renameat2(AT_FDCWD, Path("parent").c_str(), AT_FDCWD, Path("link").c_str(),
                          RENAME_EXCHANGE),
                0);
    }
    ASSERT_EQ(error, "") << "run " << run;
    const bool here_gone = Gone("parent/victim");
    const bool there_gone = Gone("elsewhere/victim");
    ASSERT_TRUE(here_gone != there_gone) << "run " << run;
    ASSERT_TRUE(here_gone ? IsSmallTreeWhole("elsewhere/victim")
                          : IsSmallTreeWhole("parent/victim"))
        << "run " << run;
    fs::remove_all(Path("parent/victim"));
    fs::remove_all(Path("elsewhere/victim"));
  }
}

}  // namespace
}  // namespace tamsek
