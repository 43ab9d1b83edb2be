#pragma once

#include <stop_token>

#include "scanning/WorkChannel.h"
#include "scanning/WorkItem.h"

namespace tamsek {

class ScanSession;

// The loop every worker thread of one scan runs; shared by all of them, no state between items.
class ScanWorker {
 public:
  enum class Ending { Normal, Cancelled };

  ScanWorker(ScanSession& session, WorkChannel& channel) : session_(session), channel_(channel) {}

  // Runs until the channel is closed and empty (Normal) or the token fires (Cancelled). Any
  // other failure while processing an item escapes, after the item was counted as finished.
  Ending Run(std::stop_token token);

  // Lists one directory into its node and enqueues its subdirectories.
  void Process(const WorkItem& item);

 private:
  ScanSession& session_;
  WorkChannel& channel_;
};

}  // namespace tamsek
