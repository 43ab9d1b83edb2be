// Scans one folder with the real file system and prints what the scan took and found, as one
// line of key=value pairs:
//   tamsek_scan_bench [--workers N] [--mounts all|none] FOLDER
// With --mounts it leaves out what the main window would: the pseudo file systems below FOLDER,
// and with "none" every other mount below it too.
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "MountChoice.h"
#include "platform/RealFileSystem.h"
#include "platform/VolumeIdResolver.h"
#include "scanning/ScanSession.h"
#include "util/HeapSetup.h"

namespace {

using tamsek::DirectoryListing;
using tamsek::DirectoryNode;

// Counts what the scan was handed: every listed file, counted or not, and every subdirectory; and
// the directories it listed, each once, which are the directories of its tree (counted here
// rather than by walking the tree afterwards, which costs milliseconds of cache misses on a
// large one).
class CountingFileSystem final : public tamsek::IFileSystem {
 public:
  DirectoryListing List(const std::string& path) const override {
    listed_.fetch_add(1, std::memory_order_relaxed);
    return Counted(inner_.List(path));
  }
  DirectoryListing ListSubdirectory(const std::string& path,
                                    const tamsek::ExpectedDirectory& expected) const override {
    listed_.fetch_add(1, std::memory_order_relaxed);
    return Counted(inner_.ListSubdirectory(path, expected));
  }
  DirectoryListing ListSubdirectoryNode(const DirectoryNode& node,
                                        const tamsek::ExpectedDirectory& expected) const override {
    listed_.fetch_add(1, std::memory_order_relaxed);
    return Counted(inner_.ListSubdirectoryNode(node, expected));
  }
  std::optional<DirectoryNode::Identity> IdentifyDirectory(const std::string& path) const override {
    return inner_.IdentifyDirectory(path);
  }

  int64_t Files() const { return files_.load(); }
  int64_t Subdirectories() const { return subdirectories_.load(); }
  int64_t Listed() const { return listed_.load(); }

 private:
  // Adds the listing's sizes to the totals and hands the same listing on. Relaxed ordering is
  // enough because the counters guard no other data; each addition only has to be atomic.
  DirectoryListing Counted(DirectoryListing listing) const {
    files_.fetch_add(static_cast<int64_t>(listing.Files().size()), std::memory_order_relaxed);
    subdirectories_.fetch_add(static_cast<int64_t>(listing.Directories().size()),
                              std::memory_order_relaxed);
    return listing;
  }

  tamsek::RealFileSystem inner_;
  mutable std::atomic<int64_t> files_{0};
  mutable std::atomic<int64_t> subdirectories_{0};
  mutable std::atomic<int64_t> listed_{0};
};

// A "Vm...:" figure of /proc/self/status in bytes, or 0.
int64_t ProcessStatusBytes(std::string_view key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The colon must follow the key directly, so a key that is only the beginning of a longer
    // field name does not match. The size check keeps the index inside the line.
    if (line.starts_with(key) && line.size() > key.size() && line[key.size()] == ':') {
      // The kernel reports these figures in kB. stoll skips the padding and stops at the unit, so
      // "VmRSS:    5120 kB" gives 5120 * 1024 = 5242880.
      return std::stoll(line.substr(key.size() + 1)) * 1024;
    }
  }
  return 0;
}

// Lets VmHWM measure the peak from now on.
void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

int Usage() {
  std::cerr << "usage: tamsek_scan_bench [--workers N] [--mounts all|none] FOLDER\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  tamsek::ConfigureHeapForScans();
  tamsek::ScanOptions options;
  std::string folder;
  std::optional<tamsek::bench::MountChoice> mounts;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--workers" && i + 1 < argc) {
      const std::string_view value = argv[++i];
      const auto [end, error] =
          std::from_chars(value.data(), value.data() + value.size(), options.WorkerCount);
      if (error != std::errc() || end != value.data() + value.size() || options.WorkerCount < 1) {
        return Usage();
      }
    } else if (arg == "--mounts" && i + 1 < argc) {
      mounts = tamsek::bench::ParseMountChoice(argv[++i]);
      if (!mounts) return Usage();
    } else if (folder.empty() && !arg.starts_with("-")) {
      folder = arg;
    } else {
      return Usage();
    }
  }
  if (folder.empty()) return Usage();
  if (mounts) {
    options.ExcludedMountPaths = std::make_shared<const std::vector<std::string>>(
        tamsek::bench::ExcludedMountPaths(folder, *mounts));
  }

  const auto file_system = std::make_shared<CountingFileSystem>();
  const auto session = std::make_shared<tamsek::ScanSession>(
      folder, file_system, options, tamsek::VolumeIdResolver::Resolve(folder));
  ResetPeakResident();
  const int64_t resident_before = ProcessStatusBytes("VmRSS");

  tamsek::ScanResult result;
  const auto started = std::chrono::steady_clock::now();
  try {
    result = session->RunAsync(std::stop_token()).get();
  } catch (const std::exception& error) {
    std::cerr << "tamsek_scan_bench: the scan failed: " << error.what() << '\n';
    return 1;
  }
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - started;

  const int64_t peak = ProcessStatusBytes("VmHWM");
  const int64_t retained = ProcessStatusBytes("VmRSS");
  const int64_t files = file_system->Files();
  const auto per_file = [files](int64_t bytes) { return files > 0 ? bytes / files : 0; };
  // The root is no one's subdirectory.
  const int64_t entries = files + file_system->Subdirectories() + 1;
  std::printf(
      "seconds=%.4f entries=%lld dirs=%lld files=%lld bytes=%lld items=%lld issues=%d "
      "peak_rss=%lld bytes_per_file=%lld retained_per_file=%lld workers=%d\n",
      seconds.count(), static_cast<long long>(entries),
      static_cast<long long>(file_system->Listed()), static_cast<long long>(files),
      static_cast<long long>(result.Root->TotalBytes()),
      static_cast<long long>(result.Root->TotalItems()), result.InaccessibleDirectoryCount,
      static_cast<long long>(peak), static_cast<long long>(per_file(peak - resident_before)),
      static_cast<long long>(per_file(retained - resident_before)), options.WorkerCount);
  return 0;
}
