#include <gtest/gtest.h>
#include <QString>

#include <algorithm>
#include <numeric>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "Text/DisplayText.h"
#include "Text/OrdinalIgnoreCase.h"
#include "ViewModels/ScanIssuesViewModel.h"
#include "support/ui/EnglishLocale.h"
#include "support/ui/QStringPrinter.h"

namespace tamsek {
namespace {

constexpr ScanIssueKind kDenied = ScanIssueKind::PermissionDenied;
constexpr ScanIssueKind kIo = ScanIssueKind::IoError;

std::vector<std::string> Paths(const ScanIssuesViewModel& model) {
  std::vector<std::string> paths;
  for (const ScanIssueRowViewModel& row : model.Rows()) paths.push_back(row.Path());
  return paths;
}

TEST(ScanIssuesViewModelTest, RowsAreSortedByPathIgnoringCaseAndKeepTheOrderOfEqualPaths) {
  const ScanIssuesViewModel model({{"b", kIo}, {"A", kDenied}, {"a", kIo}});
  EXPECT_EQ(Paths(model), (std::vector<std::string>{"A", "a", "b"}));
  EXPECT_EQ(model.Rows()[0].KindLabel(), QStringLiteral("Permission denied"));
  EXPECT_EQ(model.Rows()[1].KindLabel(), QStringLiteral("I/O error"));
}

TEST(ScanIssuesViewModelTest, CaseIsIgnoredByUpperCaseSoPunctuationSortsAfterLetters) {
  const ScanIssuesViewModel model({{"C:\\Data\\x", kIo},
                                   {"c:\\database", kIo},
                                   {"/srv/a_b", kIo},
                                   {"/srv/AAB", kIo},
                                   {"/\xc3\xa9t\xc3\xa9", kIo},  // été
                                   {"/\xc3\x89T\xc3\x89", kIo},  // ÉTÉ
                                   {"/z", kIo}});
  EXPECT_EQ(Paths(model),
            (std::vector<std::string>{"/srv/AAB", "/srv/a_b", "/z", "/\xc3\xa9t\xc3\xa9",
                                      "/\xc3\x89T\xc3\x89", "c:\\database", "C:\\Data\\x"}));
}

// The rows are ordered through folded keys made once per path; they must order exactly as
// comparing the display texts without regard to case, over units on both sides of 0x100 and of
// the surrogates, prefixes, invalid UTF-8 and equal paths.
TEST(ScanIssuesViewModelTest, OrderIsThatOfComparingTheTextsIgnoringCase) {
  const std::vector<std::string> pieces = {"a",
                                           "A",
                                           "_",
                                           "z",
                                           "/",
                                           "\xc3\xbf" /* ÿ */,
                                           "\xc5\xb8" /* Ÿ */,
                                           "\xc4\x80" /* Ā */,
                                           "\xef\xbc\xa1" /* Ａ */,
                                           "\xf0\x9f\x98\x80" /* U+1F600 */,
                                           "\xff" /* not UTF-8 */};
  std::mt19937 random(5);
  std::vector<ScanIssue> issues;
  for (int issue = 0; issue < 400; ++issue) {
    std::string path;
    for (unsigned length = random() % 4; length > 0; --length)
      path += pieces[random() % pieces.size()];
    issues.push_back({path, issue % 2 == 0 ? kIo : kDenied});
  }
  std::vector<size_t> expected(issues.size());
  std::iota(expected.begin(), expected.end(), size_t{0});
  std::stable_sort(expected.begin(), expected.end(), [&issues](size_t a, size_t b) {
    return LessOrdinalIgnoreCase(DisplayText(issues[a].Path), DisplayText(issues[b].Path));
  });

  const ScanIssuesViewModel model(issues);
  ASSERT_EQ(model.Rows().size(), issues.size());
  for (size_t row = 0; row < expected.size(); ++row) {
    EXPECT_EQ(model.Rows()[row].Path(), issues[expected[row]].Path) << "row " << row;
    EXPECT_EQ(model.Rows()[row].KindLabel(), expected[row] % 2 == 0
                                                 ? QStringLiteral("I/O error")
                                                 : QStringLiteral("Permission denied"));
  }
}

TEST(ScanIssuesViewModelTest, AnyKindOtherThanPermissionDeniedIsAnIoError) {
  const ScanIssueRowViewModel odd("/x", static_cast<ScanIssueKind>(7));
  EXPECT_EQ(odd.KindLabel(), QStringLiteral("I/O error"));
  EXPECT_EQ(odd.DisplayPath(), QStringLiteral("/x"));
}

TEST(ScanIssuesViewModelTest, CopyTextJoinsLinesWithCarriageReturnLineFeed) {
  const ScanIssuesViewModel model({{"/b", kIo}, {"/a", kDenied}});
  EXPECT_EQ(model.BuildCopyText(), QStringLiteral("/a\tPermission denied\r\n/b\tI/O error"));
  EXPECT_EQ(ScanIssuesViewModel({}).BuildCopyText(), QString());
  EXPECT_EQ(ScanIssuesViewModel({{"/only", kIo}}).BuildCopyText(),
            QStringLiteral("/only\tI/O error"));
}

struct HeaderCase {
  size_t count;
  const char* expected;
};
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.count << " issues"; }

class ScanIssuesHeaderTest : public testing::EnglishLocaleTest,
                             public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(ScanIssuesHeaderTest, CountsRowsWithPluralUnlessOne) {
  const std::vector<ScanIssue> issues(GetParam().count, ScanIssue{"/x", kIo});
  EXPECT_EQ(ScanIssuesViewModel(issues).HeaderText(), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScanIssuesHeaderTest,
    ::testing::Values(HeaderCase{0, "0 items couldn't be read during the scan."},
                      HeaderCase{1, "1 item couldn't be read during the scan."},
                      HeaderCase{2, "2 items couldn't be read during the scan."},
                      HeaderCase{1234, "1,234 items couldn't be read during the scan."}));

}  // namespace
}  // namespace tamsek
