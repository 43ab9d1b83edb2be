/*
 * Pins down how Windows path text is made absolute and how its root is found. The current
 * directory is handed in as a callable, so the tests can fix it to one folder, return a bad one or
 * throw when it is asked for. A table of inputs and expected results drives the resolving test,
 * while separate tests cover roots and the failing case.
 */
#include "platform/WindowsPathRules.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

namespace tamsek {
namespace {

struct FullPathCase {
  std::string path;
  std::string expected;
};
// GoogleTest finds this by argument lookup and shows just the input path for a row.
void PrintTo(const FullPathCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.path); }

class WindowsFullPathTest : public ::testing::TestWithParam<FullPathCase> {};

TEST_P(WindowsFullPathTest, ResolvesAgainstTheCurrentDirectory) {
  // The drive of this folder matters: "C:sub" is joined to it and gives C:\Work\Dir\sub, while
  // "E:sub" names another drive and gives E:\sub.
  auto cwd = [] { return std::string("C:\\Work\\Dir"); };
  EXPECT_EQ(WindowsPathRules::FullPath(GetParam().path, cwd), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, WindowsFullPathTest,
    ::testing::Values(FullPathCase{"C:\\", "C:\\"}, FullPathCase{"C:/", "C:\\"},
                      FullPathCase{"c:\\Data\\", "c:\\Data"},
                      FullPathCase{"D:\\a\\.\\b\\..\\c", "D:\\a\\c"},
                      FullPathCase{"D:\\..\\..", "D:\\"}, FullPathCase{"C:\\. ", "C:\\"},
                      FullPathCase{"C:\\...", "C:\\"}, FullPathCase{"C:\\x. \\y", "C:\\x\\y"},
                      FullPathCase{"file.txt", "C:\\Work\\Dir\\file.txt"},
                      FullPathCase{"..\\..\\..", "C:\\"}, FullPathCase{"\\Top", "C:\\Top"},
                      FullPathCase{"C:", "C:\\Work\\Dir"},
                      FullPathCase{"C:sub", "C:\\Work\\Dir\\sub"}, FullPathCase{"E:sub", "E:\\sub"},
                      FullPathCase{"\\\\server\\share\\x\\..", "\\\\server\\share"},
                      FullPathCase{"//server/share/x", "\\\\server\\share\\x"},
                      FullPathCase{"\\\\?\\C:\\a\\..", "\\\\?\\C:\\a\\.."}));

TEST(WindowsPathRulesTest, RootOfNamesDrivesSharesAndDevicePaths) {
  EXPECT_EQ(WindowsPathRules::RootOf("C:\\Users"), "C:\\");
  // A drive root has its backslash only when the input has one, and a share root ends without one.
  EXPECT_EQ(WindowsPathRules::RootOf("C:"), "C:");
  EXPECT_EQ(WindowsPathRules::RootOf("\\\\server\\share\\dir"), "\\\\server\\share");
  EXPECT_EQ(WindowsPathRules::RootOf("\\\\server"), "\\\\server");
  EXPECT_EQ(WindowsPathRules::RootOf("\\\\?\\C:\\dir"), "\\\\?\\C:\\");
  EXPECT_EQ(WindowsPathRules::RootOf("\\\\?\\UNC\\server\\share\\dir"),
            "\\\\?\\UNC\\server\\share");
  EXPECT_EQ(WindowsPathRules::RootOf("relative\\dir"), "");
}

TEST(WindowsPathRulesTest, RelativePathWithoutFullCurrentDirectoryFails) {
  EXPECT_THROW(WindowsPathRules::FullPath("file", [] { return std::string("relative"); }),
               std::invalid_argument);
  // A full path never asks for the current directory.
  EXPECT_EQ(WindowsPathRules::FullPath(
                "C:\\x", []() -> std::string { throw std::runtime_error("not asked"); }),
            "C:\\x");
}

}  // namespace
}  // namespace tamsek
