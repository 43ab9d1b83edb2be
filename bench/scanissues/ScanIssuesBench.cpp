// Builds the scan-issues view model over 100,000 issues in shuffled order (paths of mixed case,
// some not UTF-8) several times and prints the fastest and the median build on one line:
//   case=scan_issues_100k build_ms=MEDIAN build_min_ms=MIN runs=N
//   tamsek_scanissues_bench [--runs N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "ViewModels/ScanIssuesViewModel.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<tamsek::ScanIssue> MakeIssues(size_t count) {
  static const char* const stems[] = {"Projects", "projects",    "Cache",   "node_modules",
                                      "Ümlaut",   "\xFF\xFEraw", "Private", "lost+found"};
  std::mt19937 random(42);
  std::vector<tamsek::ScanIssue> issues;
  issues.reserve(count);
  for (size_t index = 0; index < count; ++index) {
    std::string path = "/home/user/";
    path += stems[random() % std::size(stems)];
    path += "/Sub" + std::to_string(random() % 1000) + "/";
    path += stems[random() % std::size(stems)];
    path += "_" + std::to_string(index);
    issues.push_back({std::move(path), random() % 4 == 0
                                           ? tamsek::ScanIssueKind::IoError
                                           : tamsek::ScanIssueKind::PermissionDenied});
  }
  return issues;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 7;
  // The lower bound of 1 also catches text that atoi turns into 0, and keeps build_ms from being
  // empty when its front and middle are read below.
  if (argc == 3 && std::string(argv[1]) == "--runs") runs = std::max(1, std::atoi(argv[2]));
  const std::vector<tamsek::ScanIssue> issues = MakeIssues(100'000);
  std::vector<double> build_ms;
  size_t rows = 0;
  for (int run = 0; run < runs; ++run) {
    const Clock::time_point start = Clock::now();
    const tamsek::ScanIssuesViewModel view_model(issues);
    // The clock is read before view_model goes out of scope, so its destruction is not timed.
    build_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    rows = view_model.Rows().size();
  }
  // Sorted, the first entry is the fastest and the middle one the median: index 3 of 7 runs, or
  // the upper middle, index 2, of 4.
  std::sort(build_ms.begin(), build_ms.end());
  std::printf("case=scan_issues_100k build_ms=%.3f build_min_ms=%.3f runs=%d rows=%zu\n",
              build_ms[build_ms.size() / 2], build_ms.front(), runs, rows);
  return 0;
}
