#include "scanning/ScanOptions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tamsek {
namespace {

struct ExcludedCase {
  const char* excluded;
  const char* path;
  bool windows;  // whether it matches on Windows; on Linux only the same bytes match
};

// "\xc3\x84" is Ä, "\xc3\xa4" ä; "\xc3\x9f" ß, whose upper case is longer and is left alone.
const ExcludedCase kExcludedCases[] = {
    {"C:\\Mnt\\Disk", "C:\\Mnt\\Disk", true},
    {"C:\\Mnt\\Disk", "c:\\mnt\\DISK", true},
    {"C:\\\xc3\x84rger\\Disk", "c:\\\xc3\xa4rger\\disk", true},
    {"C:\\Stra\xc3\x9f"
     "e",
     "C:\\STRASSE", false},
    {"C:\\Mnt\\Disk", "C:\\Mnt\\Disk\\", false},
};

TEST(ScanOptionsTest, ExcludedMountPathsMatchAsTheSystemComparesPaths) {
  for (const ExcludedCase& c : kExcludedCases) {
    ScanOptions options;
    options.ExcludedMountPaths =
        std::make_shared<const std::vector<std::string>>(std::vector<std::string>{c.excluded});
#ifdef _WIN32
    const bool expected = c.windows;
#else
    const bool expected = std::string(c.excluded) == c.path;
#endif
    EXPECT_EQ(options.IsExcluded(c.path), expected) << c.excluded << " against " << c.path;
  }
}

}  // namespace
}  // namespace tamsek
