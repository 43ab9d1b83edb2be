#include "ViewModels/ScanIssuesViewModel.h"

#include <QLocale>
#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <numeric>
#include <utility>

#include "Text/OrdinalIgnoreCase.h"
#include "ViewModels/DisplayText.h"

namespace tamsek {
namespace {

QString KindText(ScanIssueKind kind) {
  const std::string_view text =
      ScanIssueKindText(kind == ScanIssueKind::PermissionDenied ? kind : ScanIssueKind::IoError);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

ScanIssueRowViewModel::ScanIssueRowViewModel(std::string path, ScanIssueKind kind)
    : path_(std::move(path)), kind_label_(KindText(kind)) {}

QString ScanIssueRowViewModel::DisplayPath() const { return DisplayText(path_); }

ScanIssuesViewModel::ScanIssuesViewModel(const std::vector<ScanIssue>& issues) {
  std::vector<QString> keys;
  keys.reserve(issues.size());
  for (const ScanIssue& issue : issues) keys.push_back(DisplayText(issue.Path));
  std::vector<size_t> order(issues.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&keys](size_t a, size_t b) { return LessOrdinalIgnoreCase(keys[a], keys[b]); });
  rows_.reserve(issues.size());
  for (size_t index : order) rows_.emplace_back(issues[index].Path, issues[index].Kind);
}

QString ScanIssuesViewModel::HeaderText() const {
  const auto count = static_cast<qlonglong>(rows_.size());
  QString text = QLocale().toString(count) + QStringLiteral(" item");
  if (count != 1) text += u's';
  return text + QStringLiteral(" couldn't be read during the scan.");
}

QString ScanIssuesViewModel::BuildCopyText() const {
  QStringList lines;
  lines.reserve(static_cast<qsizetype>(rows_.size()));
  for (const ScanIssueRowViewModel& row : rows_) {
    lines.append(row.DisplayPath() + u'\t' + row.KindLabel());
  }
  return lines.join(u"\r\n");
}

}  // namespace tamsek
