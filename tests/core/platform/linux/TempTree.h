#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace tamsek::testing {

// A fresh directory under /tmp, removed with everything in it when the test ends.
class TempTree : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = "/tmp/tamsek-linuxfs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it) umount2(it->c_str(), MNT_DETACH);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  std::string Path(std::string_view relative) const { return root_ + "/" + std::string(relative); }

  void MakeDir(std::string_view relative) const {
    ASSERT_EQ(mkdir(Path(relative).c_str(), 0755), 0) << relative;
  }
  void MakeFile(std::string_view relative, std::string_view contents = {}) const {
    const int fd = open(Path(relative).c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << relative;
    ASSERT_EQ(write(fd, contents.data(), contents.size()), static_cast<ssize_t>(contents.size()));
    close(fd);
  }
  void MakeSymlink(const std::string& target, std::string_view relative) const {
    ASSERT_EQ(symlink(target.c_str(), Path(relative).c_str()), 0) << relative;
  }
  struct stat Lstat(std::string_view relative) const {
    struct stat st {};
    EXPECT_EQ(lstat(Path(relative).c_str(), &st), 0) << relative;
    return st;
  }
  struct stat Stat(std::string_view relative) const {
    struct stat st {};
    EXPECT_EQ(stat(Path(relative).c_str(), &st), 0) << relative;
    return st;
  }

  // Mounts a small tmpfs on the existing directory `relative`, unmounted when the test ends.
  // False where this process may not mount.
  bool MountTmpfs(std::string_view relative) {
    if (geteuid() != 0 ||
        mount("tamsek-test", Path(relative).c_str(), "tmpfs", 0, "size=64m") != 0) {
      return false;
    }
    mounts_.push_back(Path(relative));
    return true;
  }

  // Binds the existing directory `source` onto the existing directory `relative` (both in the
  // tree), unmounted when the test ends. False where this process may not mount.
  bool MountBind(std::string_view source, std::string_view relative) {
    if (geteuid() != 0 ||
        mount(Path(source).c_str(), Path(relative).c_str(), nullptr, MS_BIND, nullptr) != 0) {
      return false;
    }
    mounts_.push_back(Path(relative));
    return true;
  }

  std::string root_;
  std::vector<std::string> mounts_;
};

}  // namespace tamsek::testing
