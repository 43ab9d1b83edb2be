#pragma once

#include <atomic>
#include <cstdint>
#include <stop_token>

#include "model/ScanIssues.h"
#include "scanning/HardlinkTracker.h"
#include "scanning/IFileSystem.h"
#include "scanning/ScanOptions.h"
#include "scanning/WorkItem.h"
#include "scanning/WorkQueue.h"

namespace tamsek {

// The loop every worker thread of one scan runs; shared by all of them, no state between items.
// Everything it is handed belongs to the scan and outlives its workers.
class ScanWorker {
 public:
  enum class Ending { Normal, Cancelled };

  ScanWorker(const IFileSystem& file_system, const ScanOptions& options, ScanIssues& issues,
             HardlinkTracker& hardlinks, WorkQueue& work, std::atomic<int32_t>& busy)
      : file_system_(file_system),
        options_(options),
        issues_(issues),
        hardlinks_(hardlinks),
        work_(work),
        busy_(busy) {}

  // Runs until the channel is closed and empty (Normal) or the token fires (Cancelled). Any
  // other failure while processing an item escapes, after the item was counted as finished.
  Ending Run(std::stop_token token);

  // Lists one directory into its node and enqueues its subdirectories.
  void Process(const WorkItem& item);

 private:
  const IFileSystem& file_system_;
  const ScanOptions& options_;
  ScanIssues& issues_;
  HardlinkTracker& hardlinks_;
  WorkQueue& work_;
  // Workers listing a directory right now.
  std::atomic<int32_t>& busy_;
};

}  // namespace tamsek
