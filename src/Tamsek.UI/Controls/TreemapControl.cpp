// The treemap control's state, its following of the view model and its layout scheduling.
#include "Controls/TreemapControl.h"

#include <QMetaObject>
#include <QResizeEvent>
#include <QThread>
#include <QTimer>
#include <unordered_map>
#include <utility>

#include "Diagnostics/CrashLogger.h"
#include "Services/ThreadHandOver.h"
#include "Theming/ApplicationResources.h"
#include "Theming/ThemeKeys.h"
#include "Treemap/Layout/Squarify.h"

namespace tamsek {
namespace {

constexpr std::string_view kLayoutFailureContext = "TreemapControl.KickOffLayout";
constexpr int kMorphFrameMs = 15;

int64_t SteadyClockMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

const std::array<QString, 8>& TreemapControl::PaletteKeys() {
  static const std::array<QString, 8> keys = {
      ThemeKeys::kColorTreemapPalette00, ThemeKeys::kColorTreemapPalette01,
      ThemeKeys::kColorTreemapPalette02, ThemeKeys::kColorTreemapPalette03,
      ThemeKeys::kColorTreemapPalette04, ThemeKeys::kColorTreemapPalette05,
      ThemeKeys::kColorTreemapPalette06, ThemeKeys::kColorTreemapPalette07};
  return keys;
}

TreemapControl::TreemapControl(QWidget* parent)
    : QWidget(parent),
      resources_(ApplicationResources()),
      look_(ResolveLook()),
      label_font_{font(), LabelFont::kDefaultSize},
      layout_(&Squarify::Layout),
      clock_(&SteadyClockMs) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // Every pixel is painted: Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  connect(&resources_, &ThemeResources::Changed, this, &TreemapControl::OnThemeChanged);
}

TreemapControl::~TreemapControl() = default;

void TreemapControl::OnThemeChanged() {
  // The new colours apply to the next paint, even one of the old tiles while the layout runs.
  look_ = ResolveLook();
  InvalidateLayout(false);
}

void TreemapControl::SetDataContext(TreemapViewModel* view_model) {
  if (view_model == view_model_) return;
  // The old connection must go before the pointer changes, or the former view model would go on
  // triggering layouts here.
  QObject::disconnect(view_model_connection_);
  view_model_ = view_model;
  OnDataContextChanged();
}

void TreemapControl::OnDataContextChanged() {
  if (view_model_) {
    view_model_connection_ = connect(view_model_.data(), &ViewModelBase::PropertyChanged, this,
                                     &TreemapControl::OnVmPropertyChanged);
  }
  InvalidateLayout(false);
}

void TreemapControl::OnVmPropertyChanged(const QString& name) {
  using Property = TreemapViewModel::Property;
  if (name == Property::kCurrentRoot) {
    // Zoom and offset describe a view into the old root's tiles and mean nothing for the new root,
    // so they are reset before the layout reads them.
    viewport_.Reset();
    InvalidateLayout(false);
  } else if (name == Property::kScanGeneration || name == Property::kFreeSpaceBytes) {
    InvalidateLayout(false);
  } else if (name == Property::kHighlightedNode) {
    // The highlight is drawn by Render from the view model and does not move any tile, so a
    // repaint is enough.
    update();
  }
}

void TreemapControl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  MaybeRelayoutForSize();
}

void TreemapControl::MaybeRelayoutForSize() {
  if (CurrentSize() != last_layout_size_) InvalidateLayout(false);
}

void TreemapControl::InvalidateLayout(bool animate) {
  // The flags and the viewport belong to the control's thread. A call from another thread is
  // posted there and runs this method again from the start.
  if (QThread::currentThread() != thread()) {
    QMetaObject::invokeMethod(
        this, [this, animate] { InvalidateLayout(animate); }, Qt::QueuedConnection);
    return;
  }
  // The latest request decides about animation: a plain request after an animated one makes the
  // next layout appear without a morph.
  animate_next_layout_ = animate;
  if (layout_in_flight_) {
    layout_pending_ = true;
    return;
  }
  KickOffLayout();
}

void TreemapControl::ScheduleViewportRefinement() {
  // With no delay the layout starts at once, or is marked pending if one is running, and the timer
  // is not needed.
  if (refine_delay_.count() <= 0) {
    InvalidateLayout(true);
    return;
  }
  if (refine_timer_ == nullptr) {
    refine_timer_ = new QTimer(this);
    refine_timer_->setSingleShot(true);
    connect(refine_timer_, &QTimer::timeout, this, [this] {
      refine_timer_->stop();
      InvalidateLayout(true);
    });
  }
  refine_timer_->setInterval(refine_delay_);
  // Restarting the timer postpones the layout while steps keep coming: with a delay of 150 ms,
  // steps at 0, 100 and 200 ms lead to one timeout at about 350 ms.
  refine_timer_->stop();
  refine_timer_->start();
}

void TreemapControl::KickOffLayout() {
  TreemapViewModel* const view_model = view_model_.data();
  const std::shared_ptr<DirectoryNodeViewModel> root_view =
      view_model != nullptr ? view_model->CurrentRoot() : nullptr;
  if (view_model == nullptr || root_view == nullptr) {
    tiles_ = nullptr;
    tiles_tree_ = nullptr;
    ClearMorph();
    RefreshHover();
    last_layout_size_ = CurrentSize();
    update();
    return;
  }
  if (width() < 1 || height() < 1) return;
  layout_in_flight_ = true;

  // The snapshot the pool thread works from; it touches nothing of the control.
  DirectoryNode& root = root_view->Node();
  std::shared_ptr<const DirectoryNode> tree = root.Handle();
  const int64_t free = root.Parent() == nullptr ? view_model->FreeSpaceBytes().value_or(0) : 0;
  const QSizeF size = CurrentSize();
  const double zoom = viewport_.Zoom();
  const double offset_x = viewport_.OffsetX();
  const double offset_y = viewport_.OffsetY();
  const QRectF visible = viewport_.VisibleWorldRect(size);
  const bool animate = std::exchange(animate_next_layout_, false);
  const double padding = ResolveInnerPadding();

  // The result goes to the application object's thread (the UI thread, which outlives every
  // control), and only there is the guard read: a control destroyed meanwhile is never touched.
  QPointer<TreemapControl> self(this);
  // Run on a worker thread without a future: the task reports through the posted call and
  // catches everything, so nothing would ever wait on one.
  StartOnThreadPool([self = std::move(self), layout = layout_, root = &root, tree = std::move(tree),
                     free, size, zoom, offset_x, offset_y, visible, animate, padding]() mutable {
    TreemapTileList tiles;
    std::exception_ptr error;
    try {
      tiles = layout(*root, QRectF(QPointF(0, 0), size), visible, zoom, padding, free);
      if (tiles == nullptr) tiles = std::make_shared<const std::vector<TreemapTile>>();
    } catch (...) {
      error = std::current_exception();
    }
    PostToApplicationThread([self = std::move(self), tiles = std::move(tiles),
                             tree = std::move(tree), error = std::move(error), size, zoom, offset_x,
                             offset_y, animate]() mutable {
      if (self.isNull()) return;
      if (error) {
        self->OnLayoutFailed(error);
      } else {
        self->OnLayoutComplete(std::move(tiles), std::move(tree), size, zoom, offset_x, offset_y,
                               animate);
      }
    });
  });
}

void TreemapControl::OnLayoutComplete(TreemapTileList tiles,
                                      std::shared_ptr<const DirectoryNode> tree, QSizeF size,
                                      double zoom, double offset_x, double offset_y, bool animate) {
  layout_in_flight_ = false;
  if (CurrentSize() != size) {
    layout_pending_ = true;
  } else {
    // The old tiles' tree stays alive until the morph has taken what it needs from them.
    const TreemapTileList old_tiles = std::exchange(tiles_, std::move(tiles));
    const std::shared_ptr<const DirectoryNode> old_tree =
        std::exchange(tiles_tree_, std::move(tree));
    last_layout_size_ = size;
    viewport_.SetViewSize(size.width(), size.height());
    viewport_.ClampOffset();
    StartOrClearMorph(old_tiles, tiles_, animate);
    RefreshHover();
    update();
    if (viewport_.Zoom() != zoom || viewport_.OffsetX() != offset_x ||
        viewport_.OffsetY() != offset_y) {
      layout_pending_ = true;
      animate_next_layout_ = true;
    }
  }
  if (layout_pending_) {
    layout_pending_ = false;
    KickOffLayout();
  }
}

void TreemapControl::OnLayoutFailed(const std::exception_ptr& error) {
  // This must be cleared on failure too, or InvalidateLayout would only mark later requests as
  // pending and no layout would start again. The previous tiles and their tree stay in place.
  layout_in_flight_ = false;
  CrashLogger::LogFatal(kLayoutFailureContext, error);
  if (layout_pending_) {
    layout_pending_ = false;
    KickOffLayout();
  }
}

void TreemapControl::StartOrClearMorph(const TreemapTileList& old_tiles,
                                       const TreemapTileList& new_tiles, bool animate) {
  // A morph needs tiles to start from and a positive duration, which is also the divisor of the
  // progress.
  if (!animate || old_tiles == nullptr || old_tiles->empty() || morph_duration_.count() <= 0) {
    ClearMorph();
    return;
  }
  const int64_t now = NowMs();
  // A morph already running is retargeted from its present progress, so tiles do not jump back to
  // where it began. The ease must be computed before the start time below is overwritten, as it is
  // measured from the old start.
  morph_ = morph_ ? morph_->RetargetTo(new_tiles, CurrentMorphEase(now))
                  : TreemapMorph(TreemapMorph::BuildRectMap(*old_tiles), new_tiles);
  morph_start_ms_ = now;
  morph_from_.clear();
  morph_from_.reserve(new_tiles->size());
  morph_parent_.clear();
  morph_parent_.reserve(new_tiles->size());
  const TileRectMap& from_rects = morph_->FromRects();
  // A directory's tile comes before its children's, so its index is known when they come.
  std::unordered_map<const DirectoryNode*, int> directories;
  for (const TreemapTile& tile : *new_tiles) {
    const auto from = from_rects.find(TreemapMorph::IdentityOf(tile));
    // Both vectors run parallel to the new tiles, with one entry pushed per tile, since Render
    // reads them by tile index.
    morph_from_.push_back(from == from_rects.end() ? std::nullopt
                                                   : std::optional<QRectF>(from->second));
    // A tile of depth 0 has no parent tile and gets -1. If directory A is tile 0 at depth 0, a
    // tile of depth 1 whose Parent is A gets 0.
    const auto parent = tile.Depth > 0 ? directories.find(tile.Parent) : directories.end();
    morph_parent_.push_back(parent == directories.end() ? -1 : parent->second);
    if (tile.Node != nullptr) {
      directories.emplace(tile.Node, static_cast<int>(morph_parent_.size() - 1));
    }
  }
  if (morph_timer_ == nullptr) {
    morph_timer_ = new QTimer(this);
    morph_timer_->setInterval(kMorphFrameMs);
    connect(morph_timer_, &QTimer::timeout, this, [this] {
      // The tick only asks for a repaint. Render works out the progress from the clock and calls
      // ClearMorph at the end, which stops this timer.
      if (!morph_) morph_timer_->stop();
      update();
    });
  }
  morph_timer_->start();
}

void TreemapControl::ClearMorph() {
  morph_.reset();
  morph_from_.clear();
  morph_parent_.clear();
  if (morph_timer_ != nullptr) morph_timer_->stop();
}

double TreemapControl::CurrentMorphEase(int64_t now_ms) const {
  // Elapsed time as a share of the duration, so 50 ms into a 200 ms morph passes 0.25 to Ease.
  return TreemapMorph::Ease(static_cast<double>(now_ms - morph_start_ms_) /
                            static_cast<double>(morph_duration_.count()));
}

}  // namespace tamsek
