// Scans one folder through the main view model on a real event loop (offscreen) and prints how
// long the scan took and what each refresh tick and each list rebuild cost on the UI thread, as
// one line of key=value pairs:
//   tamsek_mainviewmodel_bench [--select RELATIVE_DIR] [--sort MEMBER] FOLDER
// Without --select the scan root stays selected (case=root); with it, that directory is selected
// as soon as the scan has made it (case=select), and the list shows its rows. --sort gives the
// list a persisted sort ("Name", "SizeBytes", "ItemCount", "PercentOfParent") that every
// rebuild applies.
#include <QCoroTask>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ViewModels/MainWindowViewModel.h"
#include "platform/RealFileSystem.h"

namespace {

using tamsek::DirectoryNode;
using tamsek::DirectoryNodeViewModel;
using tamsek::MainWindowViewModel;
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

// The UI thread's own processor time in milliseconds: on a loaded machine the wall time of a
// step also counts the time other processes held the processor.
double ThreadCpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double Max(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// The node at a '/'-separated path below `root`, or null while the scan has not made it.
DirectoryNode* Find(DirectoryNode* root, const std::string& relative) {
  DirectoryNode* node = root;
  size_t start = 0;
  while (node != nullptr && start < relative.size()) {
    const size_t end = std::min(relative.find('/', start), relative.size());
    node = node->FindSubdirectory(std::string_view(relative).substr(start, end - start));
    start = end + 1;
  }
  return node;
}

class Bench {
 public:
  Bench(std::string folder, std::optional<std::string> select, tamsek::UserConfig settings)
      : folder_(std::move(folder)),
        select_(std::move(select)),
        view_model_({}, std::move(settings), nullptr, nullptr, nullptr, {}, nullptr, std::nullopt) {
    // The bench ticks by hand, at the view model's own interval, to time each refresh.
    view_model_.RefreshTimer()->Dispose();
    QObject::connect(&ticker_, &QTimer::timeout, [this] { Tick(); });
    ticker_.start(MainWindowViewModel::kRefreshIntervalMs);
    QObject::connect(&view_model_, &tamsek::ViewModelBase::PropertyChanged,
                     [this](const QString& name) { OnViewModelChanged(name); });
  }

  QCoro::Task<> RunAsync() {
    const Clock::time_point start = Clock::now();
    co_await view_model_.OpenAsync(folder_, std::make_shared<tamsek::RealFileSystem>(),
                                   std::nullopt);
    scan_seconds_ = std::chrono::duration<double>(Clock::now() - start).count();
    ticker_.stop();
    // The same rebuild once the workers are gone, to tell its own cost from the contention.
    for (int run = 0; run < 3; ++run) {
      const Clock::time_point rebuild = Clock::now();
      view_model_.RebuildListRowsView();
      idle_rebuild_ms_ = std::min(idle_rebuild_ms_, Milliseconds(Clock::now() - rebuild));
    }
  }

  void Print() {
    std::sort(refresh_ms_.begin(), refresh_ms_.end());
    const double median = refresh_ms_.empty() ? 0 : refresh_ms_[refresh_ms_.size() / 2];
    const double refresh_max = refresh_ms_.empty() ? 0 : refresh_ms_.back();
    std::printf(
        "case=%s scan_s=%.3f ticks=%zu refresh_max_ms=%.3f refresh_median_ms=%.3f "
        "rebuild_max_ms=%.3f rebuilds=%zu list_rows=%d refresh_max_cpu_ms=%.3f "
        "rebuild_max_cpu_ms=%.3f idle_rebuild_ms=%.3f\n",
        select_ ? "select" : "root", scan_seconds_, refresh_ms_.size(), refresh_max, median,
        Max(rebuild_ms_), rebuild_ms_.size(),
        view_model_.ListRowsView() ? view_model_.ListRowsView()->rowCount() : 0,
        Max(refresh_cpu_ms_), Max(rebuild_cpu_ms_), idle_rebuild_ms_);
    for (const double rebuild : rebuild_ms_) std::fprintf(stderr, "rebuild_ms=%.3f\n", rebuild);
  }

 private:
  void Tick() {
    const Clock::time_point start = Clock::now();
    const double cpu_start = ThreadCpuMilliseconds();
    const int32_t generation = view_model_.Treemap().ScanGeneration();
    view_model_.TickRefresh(false);
    // Only ticks that refreshed count: the others return at once.
    if (view_model_.Treemap().ScanGeneration() != generation) {
      refresh_ms_.push_back(Milliseconds(Clock::now() - start));
      refresh_cpu_ms_.push_back(ThreadCpuMilliseconds() - cpu_start);
    }
    if (select_ && !selected_) SelectWhenMade();
  }

  void SelectWhenMade() {
    DirectoryNode* node = Find(view_model_.RootNode(), *select_);
    if (node == nullptr) return;
    std::shared_ptr<DirectoryNodeViewModel> wrapper = view_model_.FindWrapperByPath(node, true);
    if (!wrapper) return;
    selected_ = true;
    Watch(*wrapper);
    StampRebuild();
    view_model_.SetSelectedNode(wrapper);
  }

  // Connected before the view model connects, so the stamp precedes the rebuild it triggers.
  void Watch(DirectoryNodeViewModel& wrapper) {
    QObject::connect(&wrapper, &tamsek::ViewModelBase::PropertyChanged,
                     [this](const QString& name) {
                       if (name == DirectoryNodeViewModel::Property::kListRows) StampRebuild();
                     });
  }

  void StampRebuild() {
    rebuild_start_ = Clock::now();
    rebuild_cpu_start_ = ThreadCpuMilliseconds();
  }

  void OnViewModelChanged(const QString& name) {
    if (name == MainWindowViewModel::Property::kRootNodeViewModel &&
        view_model_.RootNodeViewModel()) {
      Watch(*view_model_.RootNodeViewModel());
    } else if (name == MainWindowViewModel::Property::kListRowsView && rebuild_start_) {
      rebuild_ms_.push_back(Milliseconds(Clock::now() - *rebuild_start_));
      rebuild_cpu_ms_.push_back(ThreadCpuMilliseconds() - rebuild_cpu_start_);
      rebuild_start_.reset();
    }
  }

  std::string folder_;
  std::optional<std::string> select_;
  MainWindowViewModel view_model_{{},      tamsek::UserConfig{}, nullptr, nullptr, nullptr, {},
                                  nullptr, std::nullopt};
  QTimer ticker_;
  bool selected_ = false;
  std::optional<Clock::time_point> rebuild_start_;
  std::vector<double> refresh_ms_;
  std::vector<double> rebuild_ms_;
  double rebuild_cpu_start_ = 0;
  std::vector<double> refresh_cpu_ms_;
  std::vector<double> rebuild_cpu_ms_;
  double scan_seconds_ = 0;
  double idle_rebuild_ms_ = 1e9;
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
  std::optional<std::string> select;
  tamsek::UserConfig settings;
  std::string folder;
  for (int index = 1; index < argc; ++index) {
    const std::string argument = argv[index];
    if (argument == "--select" && index + 1 < argc) {
      select = argv[++index];
    } else if (argument == "--sort" && index + 1 < argc) {
      settings.ListSortColumn = QString::fromLocal8Bit(argv[++index]);
    } else if (folder.empty() && !argument.starts_with("--")) {
      folder = argument;
    } else {
      std::cerr
          << "usage: tamsek_mainviewmodel_bench [--select RELATIVE_DIR] [--sort MEMBER] FOLDER\n";
      return 2;
    }
  }
  if (folder.empty()) {
    std::cerr
        << "usage: tamsek_mainviewmodel_bench [--select RELATIVE_DIR] [--sort MEMBER] FOLDER\n";
    return 2;
  }
  int app_argc = 1;
  QGuiApplication app(app_argc, argv);
  Bench bench(folder, select, settings);
  QCoro::waitFor(bench.RunAsync());
  bench.Print();
  return 0;
}
