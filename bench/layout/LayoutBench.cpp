// Times the squarified layout of whole trees at the size of a full-HD treemap and prints one line
// per case and zoom:
//   case=NAME zoom=Z tiles=N median_ms=T
// Cases: "medium", the medium benchmark corpus scanned with the real file system, and "flat200k",
// a plan of one directory holding 200,000 files.
//   tamsek_layout_bench [--runs N] [CORPUS_FOLDER]   (default folder /tmp/corpus-medium)
#include <QRectF>
#include <QSizeF>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Treemap/Layout/Squarify.h"
#include "Treemap/Viewport/TreemapViewport.h"

namespace {

using tamsek::DirectoryNode;

constexpr double kWidth = 1920;
constexpr double kHeight = 1080;
constexpr double kInnerPadding = 4;

void Measure(const char* name, DirectoryNode& root, int runs) {
  const QRectF bounds(0, 0, kWidth, kHeight);
  for (const double zoom : {1.0, 4.0, 16.0}) {
    // Zoomed in around the centre, as a user would.
    tamsek::TreemapViewport viewport;
    viewport.SetViewSize(kWidth, kHeight);
    viewport.ZoomAt({kWidth / 2, kHeight / 2}, zoom);
    const QRectF visible = viewport.VisibleWorldRect(QSizeF(kWidth, kHeight));
    std::vector<double> times;
    size_t tiles = 0;
    for (int run = 0; run < runs + 2; ++run) {
      const auto start = std::chrono::steady_clock::now();
      const tamsek::TreemapTileList list =
          tamsek::Squarify::Layout(root, bounds, visible, zoom, kInnerPadding, 0);
      const std::chrono::duration<double, std::milli> took =
          std::chrono::steady_clock::now() - start;
      tiles = list->size();
      if (run >= 2) times.push_back(took.count());  // the first two runs warm the caches
    }
    std::printf("case=%s zoom=%g tiles=%zu median_ms=%.2f\n", name, zoom, tiles,
                tamsek::bench::Median(times));
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const auto args = tamsek::bench::TreeBenchArgs::Parse(argc, argv, 1);
  try {
    const std::optional<tamsek::bench::BenchTrees> trees =
        tamsek::bench::BenchTrees::Load(args.corpus);
    if (!trees) return 1;
    Measure("medium", *trees->medium, args.runs);
    Measure("flat200k", *trees->flat, args.runs);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "layout bench failed: %s\n", error.what());
    return 1;
  }
  return 0;
}
