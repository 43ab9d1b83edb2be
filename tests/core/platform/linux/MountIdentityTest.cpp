/*
 * Reads a directory's mount id in two ways, through statx and through fdinfo, and expects the same
 * number from both. A bind mount of that directory must then show a different id. The fixture asks
 * both ways on one open descriptor, so they describe the same mount.
 */
#include "platform/linux/MountIdentity.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <optional>

#include <gtest/gtest.h>

#include "TempTree.h"
#include "platform/linux/OwnedFd.h"

namespace tamsek {
namespace {

class MountIdentityTest : public testing::TempTree {
 protected:
  // The mount id from statx and the one from fdinfo, which older kernels fall back to.
  std::pair<std::optional<uint64_t>, std::optional<uint64_t>> Ids(std::string_view relative) {
    const OwnedFd fd(open(Path(relative).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    EXPECT_TRUE(fd.Valid()) << relative;
    struct statx status {};
    EXPECT_EQ(statx(fd.Get(), "", AT_EMPTY_PATH, STATX_MNT_ID, &status), 0);
    return {MountIdentity::Of(fd.Get(), status), MountIdentity::FromFdinfo(fd.Get())};
  }
};

TEST_F(MountIdentityTest, FdinfoAgreesWithStatxAndBindMountsHaveTheirOwn) {
  MakeDir("source");
  MakeDir("source/sub");
  MakeDir("bound");
  const auto [source, source_fdinfo] = Ids("source");
  ASSERT_TRUE(source.has_value());
  EXPECT_EQ(source, source_fdinfo);
  EXPECT_EQ(Ids("source/sub").first, source);
  if (!MountBind("source", "bound")) GTEST_SKIP() << "this process may not bind-mount";
  const auto [bound, bound_fdinfo] = Ids("bound/sub");
  ASSERT_TRUE(bound.has_value());
  EXPECT_EQ(bound, bound_fdinfo);
  // Both paths lead to the same directory tree with the same device number, so only the mount id
  // tells them apart.
  EXPECT_NE(bound, source);
}

TEST(MountIdentityFdinfoTest, ClosedDescriptorHasNone) {
  EXPECT_EQ(MountIdentity::FromFdinfo(-1), std::nullopt);
  // Here 1 << 20 is 1,048,576, a non-negative number that this test never opened.
  EXPECT_EQ(MountIdentity::FromFdinfo(1 << 20), std::nullopt);
}

}  // namespace
}  // namespace tamsek
