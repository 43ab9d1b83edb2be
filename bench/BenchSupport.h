#pragma once

// What the treemap benchmarks share: the trees they time (a folder scanned with the real file
// system, and a plan of one directory holding 200,000 files) and the median of their runs.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <stop_token>
#include <string>
#include <vector>

#include "model/DirectoryNode.h"
#include "platform/RealFileSystem.h"
#include "scanning/PlanFileSystem.h"
#include "scanning/ScanSession.h"

namespace tamsek::bench {

inline std::shared_ptr<DirectoryNode> Scan(const std::string& root,
                                           std::shared_ptr<const IFileSystem> file_system) {
  auto session =
      std::make_shared<ScanSession>(root, std::move(file_system), std::nullopt, std::nullopt);
  return session->RunAsync(std::stop_token()).get().Root;
}

inline std::shared_ptr<DirectoryNode> ScanFolder(const std::string& folder) {
  return Scan(folder, std::make_shared<RealFileSystem>());
}

// One directory of 200,000 files, sizes heavy-tailed like a real download or cache folder: a
// Pareto distribution (shape 1) from 4 KiB, capped at 50 GiB. About 250 of them are big enough for
// a tile at zoom 1, thousands at zoom 4, tens of thousands at zoom 16.
inline std::shared_ptr<DirectoryNode> ScanFlatPlan() {
  std::mt19937_64 random(200'000);
  std::uniform_real_distribution<double> uniform(0, 1);
  int index = 0;
  const auto plan = PlanFileSystem::Parse([&]() -> std::optional<std::string> {
    if (index == 200'000) return std::nullopt;
    const double size = std::min(4096 / (1 - uniform(random)), 50.0 * (1 << 30));
    return std::to_string(static_cast<int64_t>(size)) + "\t/flat/file" + std::to_string(index++) +
           ".bin";
  });
  return Scan(plan->Root(), plan);
}

// The command line of the tree benchmarks: [--runs N] [CORPUS_FOLDER].
struct TreeBenchArgs {
  int runs = 21;
  std::string corpus = "/tmp/corpus-medium";

  static TreeBenchArgs Parse(int argc, char** argv, int min_runs) {
    TreeBenchArgs args;
    for (int i = 1; i < argc; ++i) {
      const std::string argument = argv[i];
      if (argument == "--runs" && i + 1 < argc) {
        args.runs = std::max(min_runs, std::atoi(argv[++i]));
      } else {
        args.corpus = argument;
      }
    }
    return args;
  }
};

// The two trees, scanned; null with the reason written to standard error when the corpus is
// empty or missing.
struct BenchTrees {
  std::shared_ptr<DirectoryNode> medium;
  std::shared_ptr<DirectoryNode> flat;

  static std::optional<BenchTrees> Load(const std::string& corpus) {
    BenchTrees trees{ScanFolder(corpus), nullptr};
    if (trees.medium->TotalItems() == 0) {
      std::fprintf(stderr, "%s holds no files; make it with make-corpus.sh medium\n",
                   corpus.c_str());
      return std::nullopt;
    }
    trees.flat = ScanFlatPlan();
    return trees;
  }
};

// The median of the timings; the vector is reordered.
inline double Median(std::vector<double>& times) {
  const auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
  std::nth_element(times.begin(), middle, times.end());
  return *middle;
}

}  // namespace tamsek::bench
