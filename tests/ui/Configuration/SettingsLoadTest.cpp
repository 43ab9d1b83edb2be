#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>
#include <ostream>
#include <string>

#include "Configuration/UserConfig.h"
#include "support/CaseName.h"

namespace tamsek {

void PrintTo(const UserConfig& config, std::ostream* out);

namespace {

struct LoadCase {
  const char* name;
  std::string file;
  UserConfig expected;
};
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

// A member the defaults do not have, put before a fault so that a partial read would show.
constexpr const char* kMark = R"({"TreePaneVisible": true, )";
const UserConfig kMarked{.TreePaneVisible = true};

std::string Nested(int depth) {
  return std::string(kMark) + R"("Extra": )" + std::string(depth, '[') + std::string(depth, ']') +
         "}";
}

class SettingsLoadTest : public ::testing::TestWithParam<LoadCase> {};

TEST(SettingsLoadSpecialFileTest, AFifoInPlaceOfTheFileGivesTheDefaultsWithoutWaiting) {
  QTemporaryDir temporary;
  ASSERT_TRUE(temporary.isValid());
  const QString path = temporary.filePath(QStringLiteral("settings.json"));
  ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  EXPECT_EQ(UserConfig::Load(path), UserConfig::Default());  // no writer: opening would block
}

TEST_P(SettingsLoadTest, ReadsTheFileStrictly) {
  QTemporaryDir temporary;
  ASSERT_TRUE(temporary.isValid());
  const QString path = temporary.filePath(QStringLiteral("settings.json"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(GetParam().file.data(), static_cast<qint64>(GetParam().file.size()));
  file.close();
  EXPECT_EQ(UserConfig::Load(path), GetParam().expected) << GetParam().file;
}

const UserConfig kDefault = UserConfig::Default();

INSTANTIATE_TEST_SUITE_P(
    Documents, SettingsLoadTest,
    ::testing::Values(
        LoadCase{"Empty", "", kDefault}, LoadCase{"Null", "null", kDefault},
        LoadCase{"NullInWhiteSpace", " \r\n\tnull \n", kDefault},
        LoadCase{"EmptyObject", "{ }", kDefault},
        LoadCase{"OneMember", R"({"TreePaneVisible": true})", kMarked},
        LoadCase{"ByteOrderMark", "\xEF\xBB\xBF{\"TreePaneVisible\": true}", kMarked},
        LoadCase{"EscapedName", R"({"Tree\u0050aneVisible": true})", kMarked},
        LoadCase{"OtherLetterCaseIgnored", R"({"treePaneVisible": true})", kDefault},
        LoadCase{"UnknownMembersSkipped",
                 std::string(kMark) + R"("Extra": {"a": [1, -2.5e3, {"b": null}], "c": "x"}})",
                 kMarked},
        LoadCase{"LastOfTwiceNamedHolds",
                 R"({"TreePaneVisible": true, "TreePaneVisible": false, "ListPaneVisible": true})",
                 UserConfig{.ListPaneVisible = true}},
        LoadCase{"DeepUnknownValue", Nested(62), kMarked},
        LoadCase{"DeepestUnknownValue", Nested(63), kMarked},
        LoadCase{"AllMembers", R"({
          "TreePaneVisible": true, "MiddlePaneVisible": false, "ListPaneVisible": true,
          "TreePaneWidth": 100.5, "ListPaneWidth": 1.5e2, "ThemeName": "Solarized\tDark",
          "ListSortColumn": "Size", "ListSortDescending": false, "WorkerCountOverride": 3,
          "FollowSymlinks": true, "CrossFilesystemBoundaries": false, "DensityPreset": null,
          "FreeSpaceVisible": false})",
                 UserConfig{.TreePaneVisible = true,
                            .MiddlePaneVisible = false,
                            .ListPaneVisible = true,
                            .TreePaneWidth = 100.5,
                            .ListPaneWidth = 150,
                            .ThemeName = QStringLiteral("Solarized\tDark"),
                            .ListSortColumn = QStringLiteral("Size"),
                            .ListSortDescending = false,
                            .WorkerCountOverride = 3,
                            .FollowSymlinks = true,
                            .CrossFilesystemBoundaries = false,
                            .DensityPreset = std::nullopt,
                            .FreeSpaceVisible = false}},
        LoadCase{"NullThemeName", R"({"ThemeName": null})", UserConfig{.ThemeName = std::nullopt}},
        LoadCase{"SurrogatePair", R"({"ThemeName": "\ud83d\ude00"})",
                 UserConfig{.ThemeName = QString::fromUtf8("😀")}},
        LoadCase{"BytesThatAreNotUtf8Replaced", "{\"ThemeName\": \"a\xFF\"}",
                 UserConfig{.ThemeName = QString::fromUtf16(u"a\uFFFD")}},
        LoadCase{"NegativeAndZeroWidths", R"({"TreePaneWidth": -5, "ListPaneWidth": 0})", kDefault},
        LoadCase{"ZeroTreeWidth", R"({"TreePaneWidth": 0})", kDefault},
        LoadCase{"WorkerCountZero", R"({"WorkerCountOverride": 0})", kDefault},
        LoadCase{"WorkerCountNegative", R"({"WorkerCountOverride": -3})", kDefault},
        LoadCase{"WorkerCountLargest", R"({"WorkerCountOverride": 2147483647})",
                 UserConfig{.WorkerCountOverride = 2147483647}},
        // Each of these breaks the document, so none of it is used.
        LoadCase{"LineComment", "{ // note\n\"TreePaneVisible\": true}", kDefault},
        LoadCase{"BlockComment", "/* note */ {\"TreePaneVisible\": true}", kDefault},
        LoadCase{"TrailingComma", R"({"TreePaneVisible": true,})", kDefault},
        LoadCase{"NullForBoolean", std::string(kMark) + R"("ListPaneVisible": null})", kDefault},
        LoadCase{"NullForWidth", std::string(kMark) + R"("TreePaneWidth": null})", kDefault},
        LoadCase{"StringForBoolean", std::string(kMark) + R"("ListPaneVisible": "true"})",
                 kDefault},
        LoadCase{"NumberForBoolean", std::string(kMark) + R"("ListPaneVisible": 1})", kDefault},
        LoadCase{"NumberForString", std::string(kMark) + R"("ThemeName": 5})", kDefault},
        LoadCase{"StringForWidth", std::string(kMark) + R"("TreePaneWidth": "240"})", kDefault},
        LoadCase{"FractionForCount", std::string(kMark) + R"("WorkerCountOverride": 3.0})",
                 kDefault},
        LoadCase{"ExponentForCount", std::string(kMark) + R"("WorkerCountOverride": 3e0})",
                 kDefault},
        LoadCase{"CountOutOfRange", std::string(kMark) + R"("WorkerCountOverride": 2147483648})",
                 kDefault},
        LoadCase{"WidthOutOfRange", std::string(kMark) + R"("TreePaneWidth": 1e400})", kDefault},
        LoadCase{"LeadingZero", std::string(kMark) + R"("TreePaneWidth": 0240})", kDefault},
        LoadCase{"BarePoint", std::string(kMark) + R"("TreePaneWidth": .5})", kDefault},
        LoadCase{"PlusSign", std::string(kMark) + R"("TreePaneWidth": +5})", kDefault},
        LoadCase{"NaNLiteral", std::string(kMark) + R"("TreePaneWidth": NaN})", kDefault},
        LoadCase{"UpperCaseLiteral", std::string(kMark) + R"("ListPaneVisible": TRUE})", kDefault},
        LoadCase{"SingleQuotes", std::string(kMark) + R"('ThemeName': 'Dark'})", kDefault},
        LoadCase{"RawTabInString", std::string(kMark) + "\"ThemeName\": \"a\tb\"}", kDefault},
        LoadCase{"LoneSurrogate", std::string(kMark) + R"("ThemeName": "\ud800"})", kDefault},
        LoadCase{"Truncated", std::string(kMark) + R"("ListPane)", kDefault},
        LoadCase{"TextAfterTheObject", R"({"TreePaneVisible": true} x)", kDefault},
        LoadCase{"SecondClosingBrace", R"({"TreePaneVisible": true}})", kDefault},
        LoadCase{"TooDeep", Nested(64), kDefault},
        LoadCase{"TwoByteOrderMarks", "\xEF\xBB\xBF\xEF\xBB\xBF{\"TreePaneVisible\": true}",
                 kDefault},
        LoadCase{"NotUtf8OutsideAString", std::string(kMark) + "\xFF\"ListPaneVisible\": true}",
                 kDefault},
        LoadCase{"Array", "[true]", kDefault}, LoadCase{"Boolean", "true", kDefault}),
    testing::CaseName());

}  // namespace
}  // namespace tamsek
