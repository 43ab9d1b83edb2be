/*
 * Holds one row's figures and formats its size and percentage texts. The formatters are static, so
 * a caller with bare values gets the same texts as a row object.
 */
#include "ViewModels/ListRowViewModel.h"

#include <QLocale>
#include <cmath>
#include <utility>

#include "util/ByteFormatter.h"
#include "util/Paths.h"

namespace tamsek {

// The handle taken from parent keeps the tree alive, which the raw node pointer relies on.
ListRowViewModel::ListRowViewModel(std::string name, DirectoryNode& parent, DirectoryNode* node,
                                   int64_t size_bytes, int64_t item_count, double percent_of_parent,
                                   bool is_directory, bool has_issues)
    : name_(std::move(name)),
      parent_(parent.Handle()),
      node_(node),
      size_bytes_(size_bytes),
      item_count_(item_count),
      percent_of_parent_(percent_of_parent),
      is_directory_(is_directory),
      has_issues_(has_issues) {}

std::string ListRowViewModel::FullPath() const { return JoinPath(parent_->FullPath(), name_); }

// A file row may store a count for display, but here it reports none.
std::optional<int64_t> ListRowViewModel::ItemCount() const {
  if (!is_directory_) return std::nullopt;
  return item_count_;
}

QString ListRowViewModel::FormatSize(int64_t size_bytes) {
  return QString::fromStdString(ByteFormatter::Format(size_bytes));
}

QString ListRowViewModel::FormatPercent(double percent_of_parent) {
  // Halves round away from zero; the number carries no group separator.
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  // 12.5 becomes 13 and 0.4 becomes 0, so a small share can read "0%".
  const auto whole = static_cast<qlonglong>(std::llround(percent_of_parent));
  return locale.toString(whole) + u'%';
}

}  // namespace tamsek
