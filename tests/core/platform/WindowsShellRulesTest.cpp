/*
 * Checks the values and texts that shell operations on Windows are built from: delete flags,
 * command line arguments and failure messages. Each call is given plain values and its result is
 * compared at once, with no fixture and no state between the tests. The quoting cases hold the
 * trickiest rules, since a wrong backslash changes how an argument is split.
 */
#include "platform/WindowsShellRules.h"

#include <gtest/gtest.h>

namespace tamsek {
namespace {

TEST(WindowsShellRulesTest, DeletesAreSilentAndOnlyTheRecycleBinDeleteRecycles) {
  EXPECT_EQ(WindowsShellRules::DeleteFlags(false), 0x614u);
  // Recycling adds one bit to the silent flags: 0x614 | 0x80000 = 0x80614.
  EXPECT_EQ(WindowsShellRules::DeleteFlags(true), 0x80614u);
  // No undo flag: the program has asked already.
  EXPECT_EQ(WindowsShellRules::DeleteFlags(true) & 0x40u, 0u);
}

TEST(WindowsShellRulesTest, ExplorerGetsThePathInsideQuotes) {
  EXPECT_EQ(WindowsShellRules::ExplorerSelectArgument("C:\\My Files\\a b.txt"),
            "/select,\"C:\\My Files\\a b.txt\"");
}

TEST(WindowsShellRulesTest, ArgumentsAreQuotedOnlyWhenNeeded) {
  EXPECT_EQ(WindowsShellRules::QuoteArgument("C:\\Data"), "C:\\Data");
  EXPECT_EQ(WindowsShellRules::QuoteArgument("C:\\My Data"), "\"C:\\My Data\"");
  // Without the quotes an empty argument would vanish from the command line.
  EXPECT_EQ(WindowsShellRules::QuoteArgument(""), "\"\"");
  // The last backslash is doubled, because a single one would escape the closing quote.
  EXPECT_EQ(WindowsShellRules::QuoteArgument("C:\\My Data\\"), "\"C:\\My Data\\\\\"");
  EXPECT_EQ(WindowsShellRules::QuoteArgument("say \"hi\""), "\"say \\\"hi\\\"\"");
  // A quote forces quoting even without a blank. The backslash before it is doubled and the quote
  // gets its own, so one backslash becomes three.
  EXPECT_EQ(WindowsShellRules::QuoteArgument("a\\\"b"), "\"a\\\\\\\"b\"");
}

TEST(WindowsShellRulesTest, MessagesNameThePathAndEndWithTheCause) {
  const std::string path = "C:\\x";
  EXPECT_EQ(WindowsShellRules::OpenFolderFailed(path, "boom"),
            "Failed to open 'C:\\x' in Explorer: boom");
  EXPECT_EQ(WindowsShellRules::OpenFileFailed(path, "boom"), "Failed to open 'C:\\x': boom");
  EXPECT_EQ(WindowsShellRules::MoveToRecycleBinFailed(
                path, WindowsShellRules::kFileOperationMissingMessage),
            "Failed to move 'C:\\x' to recycle bin: CoCreateInstance failed for IFileOperation");
  EXPECT_EQ(WindowsShellRules::PermanentDeleteFailed(path, "boom"),
            "Failed to permanently delete 'C:\\x': boom");
  EXPECT_EQ(WindowsShellRules::PropertiesFailed(path, "boom"),
            "Failed to open properties for 'C:\\x': boom");
  EXPECT_EQ(WindowsShellRules::PropertiesWin32Failed(path, 1155),
            "Failed to open properties for 'C:\\x' (Win32 error 1155)");
}

}  // namespace
}  // namespace tamsek
