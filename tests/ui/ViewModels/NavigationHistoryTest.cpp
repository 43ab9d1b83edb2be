#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "ViewModels/DirectoryNodeViewModel.h"
#include "ViewModels/NavigationHistory.h"
#include "support/TestTree.h"

namespace tamsek {
namespace {

using testing::TestTree;

// A script of operations on a history of wrappers named by letters: "+x" pushes x ("+0" pushes
// null), "<" steps back, ">" steps forward, "c" clears. Letters in `gone` name entries that may
// no longer be visited.
struct HistoryCase {
  const char* name;
  const char* script;
  const char* gone;
  // Per step, the letter reached, or '-' when the step went nowhere.
  const char* reached;
  // The entries afterwards, and the current one's position.
  const char* entries;
  int32_t index;
};

class NavigationHistoryTest : public ::testing::TestWithParam<HistoryCase> {
 protected:
  std::shared_ptr<DirectoryNodeViewModel> Wrapper(char letter) {
    auto& wrapper = wrappers_[letter];
    if (!wrapper) wrapper = std::make_shared<DirectoryNodeViewModel>(tree_.Root());
    return wrapper;
  }

  char LetterOf(const DirectoryNodeViewModel* wrapper) const {
    for (const auto& [letter, made] : wrappers_) {
      if (made.get() == wrapper) return letter;
    }
    return '?';
  }

  TestTree tree_{"/data", {"a/x=1"}};
  std::map<char, std::shared_ptr<DirectoryNodeViewModel>> wrappers_;
};

TEST_P(NavigationHistoryTest, FollowsTheScript) {
  const HistoryCase& test = GetParam();
  const std::set<char> gone(test.gone, test.gone + std::char_traits<char>::length(test.gone));
  const NavigationHistory::Usable usable = [&](const DirectoryNodeViewModel& wrapper) {
    return !gone.contains(LetterOf(&wrapper));
  };

  NavigationHistory history;
  std::string reached;
  std::istringstream script(test.script);
  for (std::string step; script >> step;) {
    if (step == "+0") {
      history.Push(nullptr);
    } else if (step[0] == '+') {
      history.Push(Wrapper(step[1]));
    } else if (step == "c") {
      history.Clear();
    } else {
      const int32_t index_before = history.Index();
      const auto entry = history.Step(step == "<" ? -1 : +1, usable);
      if (!entry) {
        EXPECT_EQ(history.Index(), index_before) << "a step to nowhere moved";
      }
      reached += entry ? LetterOf(entry.get()) : '-';
    }
  }

  std::string entries;
  for (const auto& entry : history.Items()) entries += LetterOf(entry.get());
  EXPECT_EQ(reached, test.reached);
  EXPECT_EQ(entries, test.entries);
  EXPECT_EQ(history.Index(), test.index);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, NavigationHistoryTest,
    ::testing::Values(
        HistoryCase{"PushAppendsAndMovesToTheNewEntry", "+a +b +c", "", "", "abc", 2},
        HistoryCase{"PushingTheCurrentEntryAddsNothing", "+a +b +b", "", "", "ab", 1},
        HistoryCase{"PushingNullAddsNothing", "+a +0", "", "", "a", 0},
        HistoryCase{"PushingAfterBackDropsEveryForwardEntry", "+a +b +c < < +d", "", "ba", "ad", 1},
        HistoryCase{"PushingAnEarlierEntryAgainAppendsIt", "+a +b +a", "", "", "aba", 2},
        HistoryCase{"BackOnTheFirstAndForwardOnTheLastGoNowhere", "+a < +b >", "", "--", "ab", 1},
        HistoryCase{"StepsPassOverEntriesThatAreGone", "+a +b +c < >", "b", "ac", "abc", 2},
        HistoryCase{"NoUsableEntryThatWayGoesNowhere", "+a +b +c <", "ab", "-", "abc", 2},
        HistoryCase{"ClearEmptiesTheHistory", "+a +b c", "", "", "", -1},
        HistoryCase{"AnEmptyHistoryStepsNowhere", "< >", "", "--", "", -1}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace tamsek
