#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QStyledItemDelegate>
#include <optional>

class QListView;

namespace tamsek {

// Draws one scan issue per row: the path wrapped (at any character where it must) in the
// monospaced font, and its kind at the right at opacity 0.7, with 3 units above and below.
// Rows are measured at the list's width, cheaply for the common path that fits on one line, so
// a list of 100,000 issues lays out quickly. The editor is a selectable copy of the path for
// the current row, so the user can select and copy parts of it.
class ScanIssueDelegate final : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit ScanIssueDelegate(QListView& view);

  // What the path's font sets over the list's font (the family of paths, from the theme); the
  // rows are measured again. The kind is in the list's font.
  void SetPathFont(const QFont& path_font);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;

 protected:
  // The editor only shows text: keys go on to the list and the dialog (Enter closes it,
  // Escape cancels it) rather than ending the edit.
  bool eventFilter(QObject*, QEvent*) override { return false; }

 private:
  struct RowLayout {
    QRect path;
    QRect kind;
  };
  // The fonts and measures for the list's font, kept while it stays the same: a list of many
  // rows is measured row by row.
  struct Measures {
    QFont list_font;
    QFont path_font;
    QFontMetrics path_metrics{QFont()};
    QFontMetrics kind_metrics{QFont()};
    // The advance of every ASCII character in a fixed-pitch path font; 0 otherwise.
    double ascii_advance = 0;
    mutable QHash<QString, int> kind_widths;
  };
  const Measures& MeasuresFor(const QFont& list_font) const;
  RowLayout Layout(const QRect& row, const QString& kind, const Measures& measures) const;
  int PathHeight(const QString& path, int width, const Measures& measures) const;

  QListView& view_;
  QFont path_font_;
  mutable std::optional<Measures> measures_;
};

}  // namespace tamsek
