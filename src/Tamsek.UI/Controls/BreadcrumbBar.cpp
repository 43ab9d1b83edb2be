#include "Controls/BreadcrumbBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "Controls/CommandBinding.h"
#include "Controls/ThemeLook.h"
#include "Theming/ThemeKeys.h"
#include "Theming/ThemeResources.h"

namespace tamsek {
namespace {

constexpr auto kSeparatorName = "BreadcrumbSeparator";

}  // namespace

BreadcrumbBar::BreadcrumbBar(ThemeResources& resources, QWidget* parent)
    : QWidget(parent), resources_(resources), row_(new QHBoxLayout(this)) {
  row_->setContentsMargins(8, 4, 8, 4);
  row_->setSpacing(4);
  row_->addStretch(1);
  connect(&resources_, &ThemeResources::Changed, this, &BreadcrumbBar::ApplyTheme);
  setVisible(false);
}

void BreadcrumbBar::SetDataContext(TreemapViewModel* view_model) {
  // Without this, the previous view model's changes would go on rebuilding the bar.
  disconnect(view_model_connection_);
  view_model_ = view_model;
  if (view_model != nullptr) {
    view_model_connection_ =
        connect(view_model, &ViewModelBase::PropertyChanged, this, [this](const QString& name) {
          if (name == TreemapViewModel::Property::kCurrentRoot ||
              name == TreemapViewModel::Property::kBreadcrumbSegments) {
            Rebuild();
          }
        });
  }
  Rebuild();
}

void BreadcrumbBar::Rebuild() {
  // Stops at the stretch, which has no widget to hide or delete.
  while (row_->count() > 1) {
    // Later: the button being clicked may be the one that asked for this rebuild.
    QLayoutItem* item = row_->takeAt(0);
    // Taken out of the layout, the widget is still a child of the bar and would stay on screen
    // until its deferred deletion.
    item->widget()->hide();
    item->widget()->deleteLater();
    delete item;
  }
  TreemapViewModel* view_model = view_model_.data();
  segments_ = view_model ? view_model->BreadcrumbSegments() : std::vector<BreadcrumbSegment>();
  // Inserting at a running index keeps the stretch last: two segments fill positions 0 to 3 and
  // push it to 4.
  int position = 0;
  for (const BreadcrumbSegment& segment : segments_) {
    auto* button = new QToolButton(this);
    button->setText(segment.DisplayName());
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    // Segments come only from a live view model, so the pointer is not null inside this loop.
    BindCommand(*button, view_model->DrillToCommand(), QVariant::fromValue(segment.Node));
    auto* separator = new QLabel(QStringLiteral("›"), this);
    separator->setObjectName(QString::fromLatin1(kSeparatorName));
    row_->insertWidget(position++, button);
    row_->insertWidget(position++, separator);
  }
  ApplyTheme();
  setVisible(!segments_.empty());
}

void BreadcrumbBar::ApplyTheme() {
  const QColor muted = ThemeBrushColor(resources_, ThemeKeys::kBrushTextMuted);
  for (QLabel* separator : findChildren<QLabel*>(QString::fromLatin1(kSeparatorName))) {
    QPalette palette = separator->palette();
    palette.setColor(QPalette::WindowText, muted);
    separator->setPalette(palette);
  }
}

}  // namespace tamsek
