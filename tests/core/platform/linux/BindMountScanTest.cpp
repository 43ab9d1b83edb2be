// Scans over the real file system with bind mounts below the root: a bind mount shows a file
// system that is already mounted, with the same device number, yet it is a mount of its own.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempTree.h"
#include "platform/RealFileSystem.h"
#include "platform/VolumeIdResolver.h"
#include "scanning/ScanSession.h"

namespace tamsek {
namespace {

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
  options.WorkerCount = 4;
  options.CrossFilesystemBoundaries = c.cross;
  options.ExcludedMountPaths = std::make_shared<const std::vector<std::string>>(excluded);
  const std::string root = Path("scan");
  auto session = std::make_shared<ScanSession>(root, std::make_shared<RealFileSystem>(), options,
                                               VolumeIdResolver::Resolve(root));
  const ScanResult result = session->RunAsync({}).get();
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
