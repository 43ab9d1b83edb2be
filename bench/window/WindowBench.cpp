// Runs the real main window on the offscreen platform while it scans one folder, with a 5 ms
// probe timer on the UI thread, and prints one line:
//   case=NAME scan_s=S longest_stall_ms=L p99_gap_ms=P probes=N entries=E peak_rss=B
// scan_s is the scan as the window runs it (mount listing to the last refresh); the gaps are the
// times between probe ticks from the scan's start until one second after its end; entries counts
// the directories and files of the tree; peak_rss is the whole process's peak resident bytes.
//   tamsek_window_bench [--name NAME] [--select RELATIVE_DIR] [--mounts all|none] FOLDER
// With --select that directory is selected in the tree as soon as the scan has made it, so the
// list shows its rows while they grow. --mounts answers the question which mounts below FOLDER
// to scan (all of them unless told otherwise). The settings live in a temporary folder with all
// three panes shown.
#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "../MountChoice.h"
#include "App.h"
#include "AppBuilder.h"
#include "MainWindow.h"
#include "Services/IDialogService.h"
#include "platform/RealFileSystem.h"
#include "util/HeapSetup.h"

namespace {

using tamsek::DirectoryNode;
using tamsek::MainWindowViewModel;
using tamsek::MountInfo;
using tamsek::bench::MountChoice;

constexpr int kProbeIntervalMs = 5;
constexpr int kAfterScanMs = 1000;

struct Options {
  std::string name = "scan";
  std::optional<QString> select;
  MountChoice mounts = MountChoice::All;
  std::string folder;
};

std::optional<Options> ParseOptions(const QStringList& arguments) {
  Options options;
  for (int i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == QStringLiteral("--name") && i + 1 < arguments.size()) {
      options.name = arguments[++i].toStdString();
    } else if (argument == QStringLiteral("--select") && i + 1 < arguments.size()) {
      options.select = arguments[++i];
    } else if (argument == QStringLiteral("--mounts") && i + 1 < arguments.size()) {
      const auto choice = tamsek::bench::ParseMountChoice(arguments[++i].toStdString());
      if (!choice) return std::nullopt;
      options.mounts = *choice;
    } else if (!argument.startsWith(u'-') && options.folder.empty()) {
      options.folder = QFile::encodeName(QDir(argument).absolutePath()).toStdString();
    } else {
      return std::nullopt;
    }
  }
  if (options.folder.empty()) return std::nullopt;
  return options;
}

// The directory at `relative` ("a/b") below the scan root, or null while the scan has not made it.
DirectoryNode* Find(DirectoryNode* root, const QString& relative) {
  DirectoryNode* node = root;
  for (const QString& name : relative.split(u'/', Qt::SkipEmptyParts)) {
    if (node == nullptr) break;
    node = node->FindSubdirectory(QFile::encodeName(name).toStdString());
  }
  return node;
}

// Answers the mount question as told; the benchmark asks nothing else.
class MountAnsweringDialogs final : public tamsek::IDialogService {
 public:
  explicit MountAnsweringDialogs(MountChoice choice) : choice_(choice) {}

  QCoro::Task<bool> ConfirmDeleteAsync(QString, int64_t, std::optional<int64_t>) override {
    co_return false;
  }
  QCoro::Task<> ShowErrorAsync(QString, QString) override { co_return; }
  QCoro::Task<> ShowPropertiesAsync(tamsek::PropertiesViewModel*) override { co_return; }
  QCoro::Task<> ShowScanIssuesAsync(tamsek::ScanIssuesViewModel*) override { co_return; }
  QCoro::Task<std::optional<std::vector<std::string>>> SelectMountsAsync(
      std::vector<MountInfo> mounts) override {
    co_return tamsek::bench::UntickedMounts(choice_, mounts);
  }
  QCoro::Task<std::optional<std::string>> PickDiskAsync(std::vector<MountInfo>) override {
    co_return std::nullopt;
  }
  QCoro::Task<> ShowSettingsAsync(tamsek::SettingsViewModel*) override { co_return; }
  QCoro::Task<std::optional<QString>> PickThemeFileAsync() override { co_return std::nullopt; }

 private:
  MountChoice choice_;
};

int64_t CountEntries(const DirectoryNode& node) {
  int64_t count = 1 + static_cast<int64_t>(node.Files().size());
  for (const DirectoryNode* child : node.Subdirectories()) count += CountEntries(*child);
  return count;
}

int64_t PeakResidentBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<int64_t>(usage.ru_maxrss) * 1024;
}

class Bench {
 public:
  Bench(Options options, MainWindowViewModel& view_model)
      : options_(std::move(options)), view_model_(view_model) {
    probe_.setTimerType(Qt::PreciseTimer);
    probe_.setInterval(kProbeIntervalMs);
    QObject::connect(&probe_, &QTimer::timeout, [this] { Probe(); });
  }

  QCoro::Task<> RunAsync() {
    probe_.start();
    clock_.start();
    last_probe_ms_ = 0;
    QCoro::Task<> scan = view_model_.OpenAsync(
        options_.folder, std::make_shared<tamsek::RealFileSystem>(), std::nullopt);
    co_await std::move(scan);
    scan_seconds_ = static_cast<double>(clock_.nsecsElapsed()) / 1e9;
    QTimer::singleShot(kAfterScanMs, [this] { Finish(); });
  }

 private:
  void Probe() {
    const double now = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
    gaps_.push_back(now - last_probe_ms_);
    last_probe_ms_ = now;
    if (options_.select && !selected_) {
      DirectoryNode* node = Find(view_model_.RootNode(), *options_.select);
      if (node == nullptr) return;
      if (auto wrapper = view_model_.FindWrapperByPath(node, true)) {
        view_model_.SetSelectedNode(std::move(wrapper));
        selected_ = true;
      }
    }
  }

  void Finish() {
    probe_.stop();
    std::vector<double> sorted = gaps_;
    std::sort(sorted.begin(), sorted.end());
    const double longest = sorted.empty() ? 0 : sorted.back();
    const size_t p99_index =
        sorted.empty() ? 0 : static_cast<size_t>(std::ceil(0.99 * double(sorted.size()))) - 1;
    const double p99 = sorted.empty() ? 0 : sorted[p99_index];
    const DirectoryNode* root = view_model_.RootNode();
    std::printf(
        "case=%s scan_s=%.3f longest_stall_ms=%.1f p99_gap_ms=%.1f probes=%zu entries=%lld "
        "peak_rss=%lld%s\n",
        options_.name.c_str(), scan_seconds_, longest, p99, gaps_.size(),
        static_cast<long long>(root == nullptr ? 0 : CountEntries(*root)),
        static_cast<long long>(PeakResidentBytes()),
        options_.select && !selected_ ? " selected=never" : "");
    std::fflush(stdout);
    QCoreApplication::quit();
  }

  Options options_;
  MainWindowViewModel& view_model_;
  QTimer probe_;
  QElapsedTimer clock_;
  double last_probe_ms_ = 0;
  double scan_seconds_ = 0;
  std::vector<double> gaps_;
  bool selected_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  tamsek::ConfigureHeapForScans();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
  qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
  QDir().mkpath(home.filePath(QStringLiteral("config/Tamsek")));
  QFile settings(home.filePath(QStringLiteral("config/Tamsek/settings.json")));
  if (settings.open(QIODevice::WriteOnly)) {
    settings.write(R"({"TreePaneVisible": true, "ListPaneVisible": true})");
    settings.close();
  }

  const auto qt_app = tamsek::BuildQtApp(argc, argv);
  const std::optional<Options> options = ParseOptions(QCoreApplication::arguments());
  if (!options) {
    std::fprintf(stderr,
                 "usage: tamsek_window_bench [--name NAME] [--select DIR] [--mounts all|none] "
                 "FOLDER\n");
    return 2;
  }
  tamsek::MainWindow::Services services;
  services.dialogs = std::make_shared<MountAnsweringDialogs>(options->mounts);
  tamsek::App app(services);
  app.OnFrameworkInitializationCompleted();
  Bench bench(*options, app.Window()->ViewModel());
  // The scan starts on a window already drawn, as after the Open command: the first drawing of
  // the window is the program's start-up, not the scan's.
  app.Window()->grab();
  QTimer::singleShot(0, [&bench] { bench.RunAsync(); });
  return QApplication::exec();
}
