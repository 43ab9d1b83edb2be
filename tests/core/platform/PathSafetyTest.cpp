#include "platform/PathSafety.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/PlatformShellException.h"

namespace tamsek {
namespace {

using Style = PathSafety::Style;

struct SafetyCase {
  Style style;
  std::string path;
  // Empty when the path may be deleted.
  std::string refusal;
};
// Quoting the path keeps blanks, tabs and line ends visible when a case fails.
void PrintTo(const SafetyCase& c, std::ostream* os) {
  *os << (c.style == Style::Posix ? "Posix " : "Windows ") << ::testing::PrintToString(c.path);
}

// The message quotes the path as the caller wrote it, not the root it resolved to, so "/tmp/.."
// appears unchanged.
std::string RootRefusal(const std::string& path) {
  return "Refusing to delete: path '" + path + "' resolves to a filesystem root.";
}

// The message of the refusal, or "" when the path is accepted.
std::string RefusalOf(const std::string& path, Style style,
                      const std::function<std::string()>& cwd) {
  // Only the refusal type is turned into text. Another exception type escapes and fails the test
  // instead of passing as a refusal.
  try {
    PathSafety::EnsureSafeToDelete(path, style, cwd);
    return {};
  } catch (const PlatformShellException& e) {
    return e.what();
  }
}

class PathSafetyRulesTest : public ::testing::TestWithParam<SafetyCase> {};

TEST_P(PathSafetyRulesTest, RefusesEmptyAndRootPaths) {
  const SafetyCase& c = GetParam();
  // The relative cases depend on these directories. From /work, "../../../.." climbs past the top
  // and stays at the root, so it is refused. On Windows "C:" means the current directory of that
  // drive, here C:\Work, and is accepted, while "D:" has none and resolves to its root.
  auto cwd = [style = c.style] {
    return std::string(style == Style::Windows ? "C:\\Work" : "/work");
  };
  EXPECT_EQ(RefusalOf(c.path, c.style, cwd), c.refusal) << c.path;
}

const std::string kEmpty = "Refusing to delete: path is empty.";

INSTANTIATE_TEST_SUITE_P(
    Paths, PathSafetyRulesTest,
    ::testing::Values(
        SafetyCase{Style::Posix, "", kEmpty}, SafetyCase{Style::Posix, "   ", kEmpty},
        SafetyCase{Style::Windows, "", kEmpty}, SafetyCase{Style::Windows, "\t \r\n", kEmpty},
        SafetyCase{Style::Posix, "/", RootRefusal("/")},
        SafetyCase{Style::Posix, "//", RootRefusal("//")},
        SafetyCase{Style::Posix, "/tmp/..", RootRefusal("/tmp/..")},
        SafetyCase{Style::Posix, "../../../..", RootRefusal("../../../..")},
        SafetyCase{Style::Posix, "/home/", ""}, SafetyCase{Style::Posix, "relative/dir", ""},
        SafetyCase{Style::Posix, "C:\\", ""},
        SafetyCase{Style::Windows, "C:\\", RootRefusal("C:\\")},
        SafetyCase{Style::Windows, "C:/", RootRefusal("C:/")},
        SafetyCase{Style::Windows, "c:\\", RootRefusal("c:\\")},
        SafetyCase{Style::Windows, "D:", RootRefusal("D:")}, SafetyCase{Style::Windows, "C:", ""},
        SafetyCase{Style::Windows, "/", RootRefusal("/")},
        SafetyCase{Style::Windows, "C:\\Data\\..", RootRefusal("C:\\Data\\..")},
        SafetyCase{Style::Windows, "C:\\...", RootRefusal("C:\\...")},
        SafetyCase{Style::Windows, "\\\\server\\share\\", RootRefusal("\\\\server\\share\\")},
        SafetyCase{Style::Windows, "\\\\SERVER\\Share", RootRefusal("\\\\SERVER\\Share")},
        SafetyCase{Style::Windows, "\\\\?\\C:\\", RootRefusal("\\\\?\\C:\\")},
        SafetyCase{Style::Windows, "\\\\Äpfel\\Ärger\\", RootRefusal("\\\\Äpfel\\Ärger\\")},
        SafetyCase{Style::Windows, "\\\\äpfel\\ärger\\Ä", ""},
        SafetyCase{Style::Windows, "C:\\Users\\", ""},
        SafetyCase{Style::Windows, "\\\\server\\share\\dir", ""},
        SafetyCase{Style::Windows, "sub\\dir", ""}));

// The s suffix keeps the characters after the embedded NUL, which a plain C string would cut off.
// The expected text is split before b because the hex escape would otherwise take b as a further
// digit.
TEST(PathSafetyTest, UnresolvablePathIsRefusedQuotingTheCallersPath) {
  using namespace std::string_literals;
  // The NUL shows as the symbol for null (U+2400), so the message does not end inside the path
  // and a NUL cannot be taken for a literal backslash and zero, which stay as they are.
  const std::pair<std::string, std::string> cases[] = {
      {"/tmp/a\0b"s,
       "/tmp/a\xE2\x90\x80"
       "b"},
      {"/tmp/a\\0b\0"s, "/tmp/a\\0b\xE2\x90\x80"},
  };
  for (Style style : {Style::Posix, Style::Windows}) {
    for (const auto& [path, quoted] : cases) {
      try {
        PathSafety::EnsureSafeToDelete(path, style, [] { return std::string("/work"); });
        ADD_FAILURE() << "accepted " << quoted;
      } catch (const PlatformShellException& e) {
        EXPECT_EQ(std::string(e.what()), "Refusing to delete: path '" + quoted +
                                             "' is not a valid filesystem path: Null character "
                                             "in path.");
        // The refusal also carries the error that made the path unresolvable, so a caller can
        // reach the cause and not just the text.
        EXPECT_TRUE(e.UnderlyingError());
      }
    }
  }
}

TEST(PathSafetyTest, MissingCurrentDirectoryMakesARelativePathUnresolvable) {
  // The callback's own message must end up in the refusal. The absolute path below is accepted
  // with the same throwing callback, since resolving it needs no current directory.
  auto no_cwd = []() -> std::string { throw std::runtime_error("no current directory"); };
  EXPECT_EQ(RefusalOf("dir", Style::Posix, no_cwd),
            "Refusing to delete: path 'dir' is not a valid filesystem path: no current directory");
  EXPECT_EQ(RefusalOf("/tmp/dir", Style::Posix, no_cwd), "");
}

TEST(PathSafetyTest, NativeRulesRefuseTheRootAndAcceptARelativePath) {
#ifdef _WIN32
  const std::string root = "C:\\";
#else
  const std::string root = "/";
#endif
  EXPECT_THROW(PathSafety::EnsureSafeToDelete(root), PlatformShellException);
  // Nothing here creates this item, so acceptance must not depend on the path existing.
  EXPECT_NO_THROW(PathSafety::EnsureSafeToDelete("some-relative-item"));
}

TEST(PathSafetyTest, ReturnsTheNormalisedPathADeleteMustUse) {
  const auto cwd = [] { return std::string("/work"); };
  EXPECT_EQ(PathSafety::EnsureSafeToDelete("/a/b/../c/./", Style::Posix, cwd), "/a/c");
  // Dot-dot is resolved on the text alone: /work/link/.. becomes /work even if link is a symbolic
  // link. The system would follow the link and reach the parent of its target, so deleting by the
  // original text could hit a different directory than the one checked.
  EXPECT_EQ(PathSafety::EnsureSafeToDelete("link/..", Style::Posix, cwd), "/work");
  EXPECT_EQ(PathSafety::EnsureSafeToDelete("x//y/", Style::Posix, cwd), "/work/x/y");
  // A backslash is part of a Posix name, a separator on Windows.
  EXPECT_EQ(PathSafety::EnsureSafeToDelete("/a/report\\", Style::Posix, cwd), "/a/report\\");
  // The last component is a file name made of one backslash; trimming it as a separator would turn
  // the target into its parent /a.
  EXPECT_EQ(PathSafety::EnsureSafeToDelete("/a/\\", Style::Posix, cwd), "/a/\\");
  EXPECT_EQ(PathSafety::EnsureSafeToDelete("C:\\a\\b\\", Style::Windows, cwd), "C:\\a\\b");
}

}  // namespace
}  // namespace tamsek
