#include "scanning/ScanSession.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "scanning/ScanWorker.h"
#include "scanning/ThreadSetup.h"

namespace tamsek {

namespace {

constexpr auto kProgressPeriod = std::chrono::milliseconds(250);

}  // namespace

struct ScanSession::ProgressHandlers {
  std::vector<std::pair<SubscriptionId, ProgressHandler>> handlers;
};

// Everything one RunAsync owns while the scan runs.
struct ScanSession::Run {
  struct WorkerEnd {
    bool cancelled = false;
    std::exception_ptr error;
  };

  Run(ScanSession& session, std::stop_token caller_token, Completion completion)
      : token(std::move(caller_token)),
        worker(*session.file_system_, session.options_, session.issues_, session.hardlinks_,
               session.work_, session.busy_),
        on_done(std::move(completion)),
        ends(static_cast<size_t>(session.options_.WorkerCount)),
        workers_left(session.options_.WorkerCount),
        // The one callback on the caller's token: it wakes the waiting workers and the progress
        // loop, which wait on plain condition variables (see WorkChannel for why).
        wake_on_cancel(token, [this, &work = session.work_] {
          StopProgress();
          work.Channel().WakeReaders();
        }) {}

  // Ends the progress loop; it runs with the caller's token or when the workers have ended.
  void StopProgress() {
    {
      std::lock_guard lock(progress_mutex);
      progress_stopped = true;
    }
    progress_wake.notify_all();
  }

  std::stop_token token;
  ScanWorker worker;
  Completion on_done;
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  std::vector<WorkerEnd> ends;
  std::atomic<int32_t> workers_left;
  std::mutex progress_mutex;
  std::condition_variable progress_wake;
  bool progress_stopped = false;
  std::exception_ptr progress_error;
  std::thread progress_thread;
  // Last: unregistered first, before what it touches goes.
  std::stop_callback<std::function<void()>> wake_on_cancel;
};

ScanSession::ScanSession(std::string root_path, std::shared_ptr<const IFileSystem> file_system,
                         std::optional<ScanOptions> options, std::optional<int64_t> root_volume_id)
    : root_path_(std::move(root_path)),
      file_system_(std::move(file_system)),
      options_(std::move(options).value_or(ScanOptions::Default())),
      root_(DirectoryNode::CreateRoot(root_path_)),
      root_volume_id_(root_volume_id),
      progress_handlers_(std::make_shared<const ProgressHandlers>()) {}

ScanSession::~ScanSession() {
  if (run_ && run_->progress_thread.joinable()) run_->progress_thread.join();
}

ScanSession::SubscriptionId ScanSession::SubscribeProgressChanged(const ProgressHandler& handler) {
  static std::atomic<SubscriptionId> next_id{1};
  const SubscriptionId id = next_id.fetch_add(1, std::memory_order_relaxed);
  auto current = progress_handlers_.load();
  while (true) {
    auto updated = std::make_shared<ProgressHandlers>(*current);
    updated->handlers.emplace_back(id, handler);
    if (progress_handlers_.compare_exchange_weak(current, std::move(updated))) return id;
  }
}

void ScanSession::UnsubscribeProgressChanged(SubscriptionId id) {
  auto current = progress_handlers_.load();
  while (true) {
    auto updated = std::make_shared<ProgressHandlers>();
    for (const auto& entry : current->handlers) {
      if (entry.first != id) updated->handlers.push_back(entry);
    }
    if (progress_handlers_.compare_exchange_weak(current, std::move(updated))) return;
  }
}

void ScanSession::EmitProgress() {
  const auto handlers = progress_handlers_.load();
  if (handlers->handlers.empty()) return;
  const ScanProgress progress{root_->TotalBytes(),  root_->TotalItems(),
                              DirectoriesPending(), WorkersBusy(),
                              issues_.Count(),      issues_.HasPermissionDenied()};
  for (const auto& entry : handlers->handlers) entry.second(progress);
}

void ScanSession::RunAsync(std::stop_token token, Completion on_done) {
  // Throws here, before anything starts, for a session not held by a std::shared_ptr.
  auto self = shared_from_this();
  run_ = std::make_unique<Run>(*this, std::move(token), std::move(on_done));
  if (auto identity = file_system_->IdentifyDirectory(root_path_)) {
    root_->SetScannedIdentity(*identity);
  }
  work_.Enqueue({root_.get(), root_volume_id_, nullptr});

  // The progress loop starts first: the last worker to end joins it.
  run_->progress_thread = std::thread([this] {
    Run& run = *run_;
    try {
      std::unique_lock lock(run.progress_mutex);
      while (!run.progress_wake.wait_for(lock, kProgressPeriod,
                                         [&run] { return run.progress_stopped; })) {
        lock.unlock();
        EmitProgress();
        lock.lock();
      }
    } catch (...) {
      run.progress_error = std::current_exception();
    }
  });
  for (int32_t i = 0; i < options_.WorkerCount; ++i) {
    try {
      StartWorker(self, i);
    } catch (...) {
      // A worker that could not start counts as one that failed at once, so the scan still ends.
      WorkerEnded(static_cast<size_t>(i), std::current_exception(), false);
    }
  }
}

void ScanSession::StartWorker(const std::shared_ptr<ScanSession>& self, int32_t i) {
  std::thread([self, i] {
    ConfigureBackgroundThread("Tamsek scan worker " + std::to_string(i),
                              "Tamsek scan " + std::to_string(i));
    Run& run = *self->run_;
    std::exception_ptr error;
    bool cancelled = false;
    try {
      cancelled = run.worker.Run(run.token) == ScanWorker::Ending::Cancelled;
    } catch (...) {
      error = std::current_exception();
    }
    self->WorkerEnded(static_cast<size_t>(i), error, cancelled);
  }).detach();
}

std::future<ScanResult> ScanSession::RunAsync(std::stop_token token) {
  auto promise = std::make_shared<std::promise<ScanResult>>();
  std::future<ScanResult> future = promise->get_future();
  RunAsync(std::move(token), [promise](Outcome outcome) {
    if (outcome.Error) {
      promise->set_exception(outcome.Error);
    } else {
      promise->set_value(std::move(*outcome.Result));
    }
  });
  return future;
}

void ScanSession::WorkerEnded(size_t index, std::exception_ptr error, bool cancelled) {
  run_->ends[index] = {cancelled, std::move(error)};
  if (run_->workers_left.fetch_sub(1, std::memory_order_acq_rel) == 1) Complete();
}

void ScanSession::Complete() {
  Run& run = *run_;
  // The outcome of waiting for all workers: the lowest-numbered failure wins; otherwise a
  // cancelled worker means the caller's token stopped the scan.
  std::exception_ptr error;
  bool cancelled = false;
  for (const Run::WorkerEnd& end : run.ends) {
    if (end.error && !error) error = end.error;
    cancelled = cancelled || end.cancelled;
  }
  const ScanState final_state = !error && cancelled && run.token.stop_requested()
                                    ? ScanState::Cancelled
                                    : ScanState::Complete;

  run.StopProgress();
  if (run.progress_thread.joinable()) run.progress_thread.join();
  if (run.progress_error) error = run.progress_error;

  Outcome outcome;
  if (!error) {
    try {
      EmitProgress();
      outcome.Result =
          ScanResult{root_, final_state, std::chrono::steady_clock::now() - run.started,
                     issues_.Count(), issues_.HasPermissionDenied()};
    } catch (...) {
      error = std::current_exception();
    }
  }
  outcome.Error = error;
  Completion on_done = std::move(run.on_done);
  // The completion runs on a worker thread, where an escaping error would end the process.
  try {
    if (on_done) on_done(std::move(outcome));
  } catch (...) {
  }
}

}  // namespace tamsek
