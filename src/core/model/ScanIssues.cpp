/*
 * Keeps scan issues in a linked list that threads push onto with compare-and-exchange. Entries are
 * freed only by the destructor, so Items can walk the list while others add to it.
 */
#include "model/ScanIssues.h"

namespace tamsek {

std::string_view ScanIssueKindText(ScanIssueKind kind) {
  return kind == ScanIssueKind::PermissionDenied ? "Permission denied" : "I/O error";
}

ScanIssues::~ScanIssues() {
  Entry* entry = head_.load(std::memory_order_acquire);
  while (entry != nullptr) {
    Entry* next = entry->next;
    delete entry;
    entry = next;
  }
}

void ScanIssues::RecordInaccessible(std::string path, bool permission_denied) {
  auto* entry = new Entry{{std::move(path), permission_denied ? ScanIssueKind::PermissionDenied
                                                              : ScanIssueKind::IoError},
                          head_.load(std::memory_order_relaxed)};
  // A failed exchange stores the newer head in entry->next, so the retry links in front of it.
  while (!head_.compare_exchange_weak(entry->next, entry, std::memory_order_release,
                                      std::memory_order_relaxed)) {
  }
  // Raised after the push, so a reader that sees a count of n finds at least n entries in Items
  // afterwards.
  count_.fetch_add(1, std::memory_order_acq_rel);
  if (permission_denied) permission_denied_.exchange(1, std::memory_order_acq_rel);
}

std::vector<ScanIssue> ScanIssues::Items() const {
  std::vector<ScanIssue> items;
  for (Entry* e = head_.load(std::memory_order_acquire); e != nullptr; e = e->next) {
    items.push_back(e->issue);
  }
  return items;
}

}  // namespace tamsek
