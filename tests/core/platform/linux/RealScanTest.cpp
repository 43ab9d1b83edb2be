// Whole scans over the real file system.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempTree.h"
#include "platform/RealFileSystem.h"
#include "platform/VolumeIdResolver.h"
#include "scanning/ScanSession.h"
#include "support/CaseName.h"

namespace tamsek {
namespace {

ScanResult Scan(const std::string& root, ScanOptions options = {}) {
  options.WorkerCount = 4;
  auto session = std::make_shared<ScanSession>(root, std::make_shared<RealFileSystem>(), options,
                                               VolumeIdResolver::Resolve(root));
  return session->RunAsync({}).get();
}

using RealScanTest = testing::TempTree;

// Listings keep directories open for their subdirectories only up to half the descriptor limit;
// the rest are opened by their path, and the scan stays whole. In a child, since the hard limit
// is lowered for good.
TEST_F(RealScanTest, DirectoriesPastTheBoundOfOpenOnesAreOpenedByPath) {
  constexpr int kDirectories = 60;
  for (int i = 0; i < kDirectories; ++i) {
    const std::string name = "d" + std::to_string(i);
    MakeDir(name);
    MakeDir(name + "/sub");
    MakeFile(name + "/sub/one", "1");
  }
  const pid_t child = fork();
  if (child == 0) {
    // Far fewer than one kept open per directory with a subdirectory.
    const struct rlimit low { 48, 48 };
    if (setrlimit(RLIMIT_NOFILE, &low) != 0) _exit(2);
    const ScanResult result = Scan(root_);
    _exit(result.InaccessibleDirectoryCount == 0 && result.Root->TotalBytes() == kDirectories ? 0
                                                                                              : 1);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the scan missed directories; 2: no lower limit";
}

// A bind mount shows a file system that is already mounted, under the same device number, yet
// it is a mount of its own.

struct BindCase {
  const char* name;
  bool cross;
  // Below the scan root, each also excluded when `exclude` is set.
  std::vector<std::string> mount_points;
  bool exclude;
  int64_t total;
};
void PrintTo(const BindCase& c, std::ostream* os) { *os << c.name; }

class BindMountScanTest : public testing::TempTree,
                          public ::testing::WithParamInterface<BindCase> {};

// The scan root holds "own" (10 bytes) and "inside" (1 byte, the source of the bind below);
// "outside" (1,000 bytes) lies beside the root.
TEST_P(BindMountScanTest, IsAMountBoundary) {
  const BindCase& c = GetParam();
  MakeDir("scan");
  MakeFile("scan/own", std::string(10, 'o'));
  MakeDir("scan/inside");
  MakeFile("scan/inside/one", "1");
  MakeDir("outside");
  MakeFile("outside/big", std::string(1000, 'b'));
  std::vector<std::string> excluded;
  for (const std::string& mount_point : c.mount_points) {
    const std::string source = mount_point == "bound-outside" ? "outside" : "scan/inside";
    MakeDir("scan/" + mount_point);
    if (!MountBind(source, "scan/" + mount_point)) {
      GTEST_SKIP() << "this process may not bind-mount (needs root)";
    }
    if (c.exclude) excluded.push_back(Path("scan/" + mount_point));
  }

  ScanOptions options;
  options.CrossFilesystemBoundaries = c.cross;
  options.ExcludedMountPaths = std::make_shared<const std::vector<std::string>>(excluded);
  const ScanResult result = Scan(Path("scan"), options);
  EXPECT_EQ(result.Root->TotalBytes(), c.total);
  for (const std::string& mount_point : c.mount_points) {
    EXPECT_EQ(result.Root->FindSubdirectory(mount_point) != nullptr, c.total != 11) << mount_point;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Mounts, BindMountScanTest,
    ::testing::Values(BindCase{"OutsideNotCrossed", false, {"bound-outside"}, false, 11},
                      BindCase{"OutsideExcluded", true, {"bound-outside"}, true, 11},
                      BindCase{"OutsideCrossed", true, {"bound-outside"}, false, 1011},
                      BindCase{"InsideNotCrossed", false, {"bound-inside"}, false, 11},
                      BindCase{"InsideExcluded", true, {"bound-inside"}, true, 11}),
    testing::CaseName());

}  // namespace
}  // namespace tamsek
