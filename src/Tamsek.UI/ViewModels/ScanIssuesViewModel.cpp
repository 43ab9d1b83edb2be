#include "ViewModels/ScanIssuesViewModel.h"

#include <QLocale>
#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "Text/DisplayText.h"
#include "util/OrdinalIgnoreCase.h"

namespace tamsek {
namespace {

QString MakeKindText(ScanIssueKind kind) {
  const std::string_view text = ScanIssueKindText(kind);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Made once: every row shares one of the two texts.
const QString& KindText(ScanIssueKind kind) {
  static const QString permission_denied = MakeKindText(ScanIssueKind::PermissionDenied);
  static const QString io_error = MakeKindText(ScanIssueKind::IoError);
  return kind == ScanIssueKind::PermissionDenied ? permission_denied : io_error;
}

// Appends the path's display text with every unit upper-cased, as big-endian UTF-16: comparing
// two such keys byte by byte (memcmp) orders them as comparing the texts' units without regard
// to case, and far faster than a comparison unit by unit.
void AppendSortKey(std::string& keys, const std::string& path) {
  const QString text = DisplayText(path);
  for (const QChar unit : text) {
    const char16_t upper = ToUpperOrdinal(unit.unicode());
    keys.push_back(static_cast<char>(upper >> 8));
    keys.push_back(static_cast<char>(upper & 0xFF));
  }
}

}  // namespace

ScanIssueRowViewModel::ScanIssueRowViewModel(std::string path, ScanIssueKind kind)
    : path_(std::move(path)), kind_label_(KindText(kind)) {}

QString ScanIssueRowViewModel::DisplayPath() const { return DisplayText(path_); }

ScanIssuesViewModel::ScanIssuesViewModel(const std::vector<ScanIssue>& issues) {
  // Each path is folded once, into one buffer of keys; the sort compares the keys, ties by the
  // issues' order.
  struct Keyed {
    size_t offset;
    size_t size;
    size_t index;
  };
  std::string keys;
  std::vector<Keyed> keyed;
  keyed.reserve(issues.size());
  for (size_t index = 0; index < issues.size(); ++index) {
    const size_t offset = keys.size();
    AppendSortKey(keys, issues[index].Path);
    keyed.push_back({offset, keys.size() - offset, index});
  }
  const std::string_view all_keys = keys;
  std::sort(keyed.begin(), keyed.end(), [all_keys](const Keyed& a, const Keyed& b) {
    const int order = all_keys.substr(a.offset, a.size).compare(all_keys.substr(b.offset, b.size));
    return order != 0 ? order < 0 : a.index < b.index;
  });
  rows_.reserve(issues.size());
  for (const Keyed& entry : keyed) {
    rows_.emplace_back(issues[entry.index].Path, issues[entry.index].Kind);
  }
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
