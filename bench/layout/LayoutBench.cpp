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
  int runs = 21;
  std::string corpus = "/tmp/corpus-medium";
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      corpus = argument;
    }
  }
  try {
    const std::shared_ptr<DirectoryNode> medium = tamsek::bench::ScanFolder(corpus);
    if (medium->TotalItems() == 0) {
      std::fprintf(stderr, "%s holds no files; make it with make-corpus.sh medium\n",
                   corpus.c_str());
      return 1;
    }
    Measure("medium", *medium, runs);
    const std::shared_ptr<DirectoryNode> flat = tamsek::bench::ScanFlatPlan();
    Measure("flat200k", *flat, runs);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "layout bench failed: %s\n", error.what());
    return 1;
  }
  return 0;
}
