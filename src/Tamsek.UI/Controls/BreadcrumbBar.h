#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

#include "ViewModels/TreemapViewModel.h"

class QHBoxLayout;

namespace tamsek {

class ThemeResources;

// The path from the scan root down to the treemap's current root, as a row of flat buttons each
// followed by "›"; a click drills the treemap to that directory. It takes no room while the
// treemap has no current root (before the first scan).
class BreadcrumbBar final : public QWidget {
  Q_OBJECT

 public:
  BreadcrumbBar(ThemeResources& resources, QWidget* parent = nullptr);

  // The view model to follow, or null; the bar does not own it.
  void SetDataContext(TreemapViewModel* view_model);

  // The segments the buttons stand for, in order.
  const std::vector<BreadcrumbSegment>& Segments() const { return segments_; }

 private:
  void Rebuild();
  void ApplyTheme();

  ThemeResources& resources_;
  QPointer<TreemapViewModel> view_model_;
  QMetaObject::Connection view_model_connection_;
  std::vector<BreadcrumbSegment> segments_;
  QHBoxLayout* row_;
};

}  // namespace tamsek
