#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "model/DirectoryNode.h"
#include "model/ScanIssues.h"
#include "model/ScanProgress.h"
#include "scanning/HardlinkTracker.h"
#include "scanning/IFileSystem.h"
#include "scanning/ScanOptions.h"
#include "scanning/ScanResult.h"
#include "scanning/WorkQueue.h"

namespace tamsek {

// One scan of one root. Hold it in a std::shared_ptr: RunAsync keeps the session alive until its
// worker threads and its completion have run.
class ScanSession : public std::enable_shared_from_this<ScanSession> {
 public:
  using ProgressHandler = std::function<void(const ScanProgress&)>;
  using SubscriptionId = uint64_t;
  // Exactly one of the two is set.
  struct Outcome {
    std::optional<ScanResult> Result;
    std::exception_ptr Error;
  };
  using Completion = std::function<void(Outcome)>;

  ScanSession(std::string root_path, std::shared_ptr<const IFileSystem> file_system,
              std::optional<ScanOptions> options, std::optional<int64_t> root_volume_id);
  ScanSession(const ScanSession&) = delete;
  ScanSession& operator=(const ScanSession&) = delete;
  ~ScanSession();

  // Starts the workers and returns at once. `on_done` runs once, on a background thread, after
  // every worker has ended and the last progress record (if any) was published. Call once.
  void RunAsync(std::stop_token token, Completion on_done);
  // The same, as a future that holds the result or the failure.
  std::future<ScanResult> RunAsync(std::stop_token token);

  const std::string& RootPath() const { return root_path_; }
  std::optional<int64_t> RootVolumeId() const { return root_volume_id_; }
  const std::shared_ptr<DirectoryNode>& Root() const { return root_; }
  const ScanIssues& Issues() const { return issues_; }
  const ScanOptions& Options() const { return options_; }
  const IFileSystem& FileSystem() const { return *file_system_; }

  // Progress handlers run on the progress thread, one record at a time.
  SubscriptionId SubscribeProgressChanged(const ProgressHandler& handler);
  void UnsubscribeProgressChanged(SubscriptionId id);

  int32_t DirectoriesPending() const { return work_.Pending(); }
  int32_t WorkersBusy() const { return busy_.load(std::memory_order_acquire); }

 private:
  struct Run;
  struct ProgressHandlers;

  void StartWorker(const std::shared_ptr<ScanSession>& self, int32_t index);
  void EmitProgress();
  void WorkerEnded(size_t index, std::exception_ptr error, bool cancelled);
  void Complete();

  const std::string root_path_;
  const std::shared_ptr<const IFileSystem> file_system_;
  const ScanOptions options_;
  ScanIssues issues_;
  HardlinkTracker hardlinks_;
  const std::shared_ptr<DirectoryNode> root_;
  const std::optional<int64_t> root_volume_id_;
  WorkQueue work_;
  std::atomic<int32_t> busy_{0};
  std::atomic<std::shared_ptr<const ProgressHandlers>> progress_handlers_;
  std::unique_ptr<Run> run_;
};

}  // namespace tamsek
