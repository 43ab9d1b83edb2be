#include "ViewModels/ListRowsModel.h"

#include <array>
#include <utility>

#include "Text/DisplayText.h"

namespace tamsek {
namespace {

// Per column: the header and the row member the column sorts by.
struct ColumnSpec {
  const char16_t* header;
  const char16_t* sort_member;
};
// The entries must stay in the order of the Column enum, because a column number is used directly
// as the index.
constexpr std::array<ColumnSpec, ListRowsModel::kColumnCount> kColumns = {{
    {u"Name", u"Name"},
    {u"Size", u"SizeBytes"},
    {u"Items", u"ItemCount"},
    {u"%", u"PercentOfParent"},
}};

}  // namespace

ListRowsModel::ListRowsModel(ListRowList rows, QObject* parent)
    : QAbstractTableModel(parent), rows_(std::move(rows)) {}

int ListRowsModel::rowCount(const QModelIndex& parent) const {
  // Qt asks for the children of a cell with a valid parent; a flat table has none.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ListRowsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

const std::shared_ptr<const ListRowViewModel>& ListRowsModel::RowAt(int row) const {
  static const std::shared_ptr<const ListRowViewModel> none;
  if (row < 0 || row >= static_cast<int>(rows_.size())) return none;
  return rows_[static_cast<size_t>(row)];
}

QVariant ListRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
  // Straight from the build's values, so that showing a row makes no row object; the texts
  // are made here, for the rows on screen only.
  const ListRowValues row = rows_.Values(static_cast<size_t>(index.row()));
  switch (role) {
    case Qt::DisplayRole:
      switch (index.column()) {
        case kNameColumn:
          return DisplayText(row.name);
        case kSizeColumn:
          return ListRowViewModel::FormatSize(row.size_bytes);
        case kItemsColumn:
          // The count goes out as a number, not as text, which leaves its formatting to the view.
          return QVariant::fromValue<qlonglong>(row.item_count);
        case kPercentColumn:
          return ListRowViewModel::FormatPercent(row.percent_of_parent);
        default:
          return {};
      }
    // This role and the next ignore the column, so any cell of a row gives the same answer.
    case HasIssuesRole:
      return row.has_issues;
    case PercentRole:
      return row.percent_of_parent;
    default:
      return {};
  }
}

QVariant ListRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section < 0 || section >= kColumnCount) return {};
  return QString::fromUtf16(kColumns[static_cast<size_t>(section)].header);
}

QString ListRowsModel::SortMemberOf(int column) {
  if (column < 0 || column >= kColumnCount) return {};
  return QString::fromUtf16(kColumns[static_cast<size_t>(column)].sort_member);
}

std::optional<int> ListRowsModel::ColumnOfSortMember(const QString& member) {
  for (int column = 0; column < kColumnCount; ++column) {
    // The match is exact and against the member, not the header: "SizeBytes" gives 1, "Size" gives
    // none.
    if (member == QStringView(kColumns[static_cast<size_t>(column)].sort_member)) return column;
  }
  return std::nullopt;
}

}  // namespace tamsek
