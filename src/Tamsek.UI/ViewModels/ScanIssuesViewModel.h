#pragma once

#include <QString>
#include <string>
#include <vector>

#include "model/ScanIssue.h"

namespace tamsek {

// One path a scan could not read, with the kind of failure.
class ScanIssueRowViewModel final {
 public:
  ScanIssueRowViewModel(std::string path, ScanIssueKind kind);

  // The core's bytes; DisplayPath is for showing.
  const std::string& Path() const { return path_; }
  QString DisplayPath() const;
  // "Permission denied", or "I/O error" for any other kind.
  const QString& KindLabel() const { return kind_label_; }

 private:
  std::string path_;
  QString kind_label_;
};

// The scan-issue list as the dialog shows it: a copy of the issues taken when it is made, sorted
// by path without regard to case. It never changes and raises no notifications.
class ScanIssuesViewModel final {
 public:
  explicit ScanIssuesViewModel(const std::vector<ScanIssue>& issues);

  const std::vector<ScanIssueRowViewModel>& Rows() const { return rows_; }

  // "2 items couldn't be read during the scan." ("1 item ..." for one).
  QString HeaderText() const;
  // One line per row, its path, a tab and its kind, lines joined by CR LF.
  QString BuildCopyText() const;

 private:
  std::vector<ScanIssueRowViewModel> rows_;
};

}  // namespace tamsek
