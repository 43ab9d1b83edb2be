#include "Services/DeleteQuestion.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/CaseName.h"
#include "support/ui/EnglishLocale.h"
#include "support/ui/QStringPrinter.h"

namespace tamsek {
namespace {

using testing::EnglishLocaleTest;

// The question without the marks that keep the name's writing direction to itself.
QString Plain(QString text) { return text.remove(u'\u2068').remove(u'\u2069'); }

struct MessageCase {
  const char* name;
  const char* item_name;
  int64_t size;
  std::optional<int64_t> count;
  const char* expected;
};

class DeleteQuestionWording : public EnglishLocaleTest,
                              public ::testing::WithParamInterface<MessageCase> {};

TEST_P(DeleteQuestionWording, ReadsAsTheItemIs) {
  const MessageCase& c = GetParam();
  EXPECT_EQ(Plain(DeleteQuestion(QString::fromUtf8(c.item_name), c.size, c.count)),
            QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Wordings, DeleteQuestionWording,
    ::testing::Values(
        MessageCase{"EmptyFile", "a.txt", 0, std::nullopt,
                    "Permanently delete 'a.txt' (0.0 B)?\nThis cannot be undone."},
        MessageCase{"LargeFolder", "photos", 1536, 1234567,
                    "Permanently delete folder 'photos' (1.5 KB, 1,234,567 items)?\n"
                    "This cannot be undone."},
        MessageCase{"OneItemStaysPlural", "one", 10, 1,
                    "Permanently delete folder 'one' (10.0 B, 1 items)?\nThis cannot be undone."},
        MessageCase{"EmptyFolder", "empty", 0, 0,
                    "Permanently delete folder 'empty' (0.0 B, 0 items)?\n"
                    "This cannot be undone."},
        MessageCase{"NameUnchanged", "it's <b>&amp;", 0, std::nullopt,
                    "Permanently delete 'it's <b>&amp;' (0.0 B)?\nThis cannot be undone."}),
    testing::CaseName());

TEST(DeleteQuestionMarks, NameIsIsolatedFromTheSentence) {
  const QString message = DeleteQuestion(QStringLiteral("abc"), 0, std::nullopt);
  EXPECT_TRUE(message.contains(QStringLiteral("'\u2068abc\u2069'"))) << message.toStdString();
}

}  // namespace
}  // namespace tamsek
