// Times the treemap control's paint at full HD, labels included, into the image format the raster
// back end paints into, and prints one line per case:
//   case=NAME zoom=Z tiles=N paint_median_ms=T
// For each tree ("medium", the medium benchmark corpus scanned with the real file system, and
// "flat200k", a plan of one directory holding 200,000 files) it paints the whole tree at zoom 1,
// then zooms in around the centre to 16 and paints that layout plainly and as a frame of the
// animation from the zoom-1 tiles (7/8 of the way, where moved tiles and tiles fading in mix).
//   tamsek_paint_bench [--runs N] [CORPUS_FOLDER]   (default folder /tmp/corpus-medium)
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QWheelEvent>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Controls/TreemapControl.h"
#include "ViewModels/DirectoryNodeViewModel.h"
#include "ViewModels/TreemapViewModel.h"

namespace {

using tamsek::DirectoryNode;
using tamsek::TreemapControl;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr double kZoom = 16;

class Bench {
 public:
  explicit Bench(int runs) : runs_(runs), view_model_([](DirectoryNode*) {}) {
    control_.SetClock([this] { return now_ms_; });
    control_.SetRefineDelay(std::chrono::milliseconds(0));
    // The animation lasts until the clock is moved past it.
    control_.SetMorphDuration(std::chrono::hours(1));
    control_.resize(kWidth, kHeight);
    control_.show();
    control_.SetDataContext(&view_model_);
  }

  void Run(const char* name, DirectoryNode& root) {
    control_.ResetZoom();
    view_model_.SetCurrentRoot(std::make_shared<tamsek::DirectoryNodeViewModel>(root));
    WaitForLayout();
    Measure(name);

    // Zoom in around the centre with one wheel turn of the needed fraction of notches; the
    // refined layout follows at once and animates from the zoom-1 tiles.
    const int delta = static_cast<int>(std::lround(120 * std::log(kZoom) / std::log(1.4)));
    const QPointF centre(kWidth / 2.0, kHeight / 2.0);
    QWheelEvent wheel(centre, control_.mapToGlobal(centre), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&control_, &wheel);
    WaitForLayout();
    const std::string morph = std::string(name) + "-morph";
    now_ms_ += std::chrono::milliseconds(std::chrono::hours(1)).count() / 2;
    if (!control_.Morph()) std::fprintf(stderr, "no animation after zooming in\n");
    Measure(morph.c_str());
    now_ms_ += std::chrono::milliseconds(std::chrono::hours(1)).count();
    Measure(name);
  }

 private:
  void WaitForLayout() {
    QCoreApplication::processEvents();
    while (control_.LayoutInFlight() || control_.Tiles() == nullptr) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
  }

  void Measure(const char* name) {
    std::vector<double> times;
    for (int run = 0; run < runs_ + 2; ++run) {
      QElapsedTimer timer;
      timer.start();
      control_.render(&image_);
      const double took = static_cast<double>(timer.nsecsElapsed()) / 1e6;
      if (run >= 2) times.push_back(took);  // the first two paints warm the caches
    }
    std::printf("case=%s zoom=%.4g tiles=%zu paint_median_ms=%.2f\n", name,
                control_.Viewport().Zoom(), control_.Tiles()->size(), tamsek::bench::Median(times));
    std::fflush(stdout);
  }

  int runs_;
  int64_t now_ms_ = 0;
  tamsek::TreemapViewModel view_model_;
  TreemapControl control_;
  QImage image_{kWidth, kHeight, QImage::Format_ARGB32_Premultiplied};
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
  QApplication app(argc, argv);
  const auto args = tamsek::bench::TreeBenchArgs::Parse(argc, argv, 21);
  try {
    const std::optional<tamsek::bench::BenchTrees> trees =
        tamsek::bench::BenchTrees::Load(args.corpus);
    if (!trees) return 1;
    Bench bench(args.runs);
    bench.Run("medium", *trees->medium);
    bench.Run("flat200k", *trees->flat);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "paint bench failed: %s\n", error.what());
    return 1;
  }
  return 0;
}
