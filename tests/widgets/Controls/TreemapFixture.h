#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QTest>
#include <QThread>
#include <QWheelEvent>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Controls/TreemapControl.h"
#include "Services/ThreadHandOver.h"
#include "Treemap/Layout/Squarify.h"
#include "ViewModels/DirectoryNodeViewModel.h"
#include "ViewModels/TreemapViewModel.h"
#include "support/TestTree.h"
#include "support/ui/CrashLogTest.h"
#include "util/ByteFormatter.h"

namespace tamsek::testing {

// The control's layout, with a hand on it: it counts its calls, can be held at its start until
// the test allows it on, can fail, and can hand out scripted tiles instead of the real layout.
class ScriptedLayout {
 public:
  struct Call {
    QRectF Bounds;
    double Zoom = 0;
    int64_t FreeSpaceBytes = 0;
    bool OnUiThread = false;
  };

  TreemapControl::LayoutFunction Function(QThread* ui_thread) {
    return [this, ui_thread](DirectoryNode& root, const QRectF& bounds, const QRectF& visible,
                             double zoom, double padding, int64_t free) -> TreemapTileList {
      std::optional<std::vector<TreemapTile>> scripted;
      std::optional<std::string> failure;
      {
        std::unique_lock lock(mutex_);
        calls_.push_back({bounds, zoom, free, QThread::currentThread() == ui_thread});
        changed_.notify_all();
        changed_.wait(lock, [this] { return !held_ || permits_ > 0; });
        if (held_) --permits_;
        failure = std::exchange(failure_, std::nullopt);
        if (!scripts_.empty()) {
          scripted = std::move(scripts_.front());
          scripts_.erase(scripts_.begin());
        }
      }
      if (failure) throw std::runtime_error(*failure);
      if (scripted) return std::make_shared<const std::vector<TreemapTile>>(std::move(*scripted));
      return Squarify::Layout(root, bounds, visible, zoom, padding, free);
    };
  }

  // From now on each call waits for a permit.
  void Hold() {
    const std::lock_guard lock(mutex_);
    held_ = true;
  }
  void Allow(int calls = 1) {
    const std::lock_guard lock(mutex_);
    permits_ += calls;
    changed_.notify_all();
  }
  void Release() {
    const std::lock_guard lock(mutex_);
    held_ = false;
    changed_.notify_all();
  }
  void FailNext(std::string message) {
    const std::lock_guard lock(mutex_);
    failure_ = std::move(message);
  }
  // The next calls return these tiles, one list per call, in order.
  void Script(std::vector<TreemapTile> tiles) {
    const std::lock_guard lock(mutex_);
    scripts_.push_back(std::move(tiles));
  }
  int Calls() const {
    const std::lock_guard lock(mutex_);
    return static_cast<int>(calls_.size());
  }
  Call LastCall() const {
    const std::lock_guard lock(mutex_);
    return calls_.empty() ? Call{} : calls_.back();
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Call> calls_;
  bool held_ = false;
  int permits_ = 0;
  std::optional<std::string> failure_;
  std::vector<std::vector<TreemapTile>> scripts_;
};

// A shown 400 × 300 control over a view model, with its layout scripted, its clock in the
// test's hands and the zoom refinement at once. Every wait is for a condition, never for time.
class TreemapFixture : public CrashLogTest {
 protected:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 300;

  void SetUp() override {
    CrashLogTest::SetUp();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ByteFormatter::SetDecimalSeparator(U'.');
    control_ = std::make_unique<TreemapControl>();
    control_->SetLayoutFunction(layout_.Function(QThread::currentThread()));
    control_->SetClock([this] { return now_ms_; });
    control_->SetRefineDelay(std::chrono::milliseconds(0));
    control_->resize(kWidth, kHeight);
    control_->show();
    control_->SetDataContext(&view_model_);
  }

  void TearDown() override {
    layout_.Release();
    control_.reset();
    // Late results are posted to the application: let them arrive before the next test.
    WaitForThreadPoolWork();
    QCoreApplication::sendPostedEvents();
  }

  // Shows `node` as the current root and waits for its tiles.
  void ShowRoot(DirectoryNode& node, bool wait = true) {
    view_model_.SetCurrentRoot(std::make_shared<DirectoryNodeViewModel>(node));
    if (wait) WaitForLayout();
  }

  // Waits until no layout is in flight and tiles are shown.
  void WaitForLayout() {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !control_->LayoutInFlight() && control_->Tiles() != nullptr; }, 10000));
  }
  void WaitForCalls(int calls) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return layout_.Calls() >= calls; }, 10000))
        << "layout calls: " << layout_.Calls();
  }
  void WaitUntilIdle() {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !control_->LayoutInFlight(); }, 10000));
  }

  QImage Render() const {
    QImage image(control_->size(), QImage::Format_ARGB32_Premultiplied);
    control_->render(&image);
    return image;
  }

  // The index of the first tile named `name`, or -1.
  int TileIndex(const QString& name) const {
    const std::vector<TreemapTile>& tiles = *control_->Tiles();
    for (size_t i = 0; i < tiles.size(); ++i) {
      if (tiles[i].Name == name) return static_cast<int>(i);
    }
    return -1;
  }
  const TreemapTile& TileNamed(const QString& name) const {
    const int index = TileIndex(name);
    if (index < 0) throw std::runtime_error("no tile " + name.toStdString());
    return (*control_->Tiles())[static_cast<size_t>(index)];
  }
  // A screen point just inside the tile's top-left corner, away from its label and border.
  QPointF Inside(const TreemapTile& tile, double margin = 3) const {
    return control_->Viewport().WorldToScreen(tile.Bounds).topLeft() + QPointF(margin, margin);
  }
  QPointF Centre(const TreemapTile& tile) const {
    return control_->Viewport().WorldToScreen(tile.Bounds).center();
  }

  bool Press(Qt::MouseButton button, QPointF pos, QEvent::Type type = QEvent::MouseButtonPress) {
    QMouseEvent event(type, pos, control_->mapToGlobal(pos), button, button, Qt::NoModifier);
    QApplication::sendEvent(control_.get(), &event);
    return event.isAccepted();
  }
  void DoubleClick(QPointF pos) {
    Press(Qt::LeftButton, pos);
    Release(Qt::LeftButton, pos);
    Press(Qt::LeftButton, pos, QEvent::MouseButtonDblClick);
    Release(Qt::LeftButton, pos);
  }
  void Move(QPointF pos, Qt::MouseButtons held = Qt::NoButton) {
    QMouseEvent event(QEvent::MouseMove, pos, control_->mapToGlobal(pos), Qt::NoButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(control_.get(), &event);
  }
  void Release(Qt::MouseButton button, QPointF pos) {
    QMouseEvent event(QEvent::MouseButtonRelease, pos, control_->mapToGlobal(pos), button,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(control_.get(), &event);
  }
  void Click(QPointF pos) {
    Press(Qt::LeftButton, pos);
    Release(Qt::LeftButton, pos);
  }
  bool Wheel(QPointF pos, int delta, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    QWheelEvent event(pos, control_->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(control_.get(), &event);
    return event.isAccepted();
  }
  bool Key(int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(control_.get(), &event);
    return event.isAccepted();
  }

  ScriptedLayout layout_;
  int64_t now_ms_ = 1'000'000;
  std::vector<DirectoryNode*> drilled_;
  TreemapViewModel view_model_{[this](DirectoryNode* node) { drilled_.push_back(node); }};
  std::unique_ptr<TreemapControl> control_;
};

// A file tile of a scripted layout.
inline TreemapTile ScriptedFile(DirectoryNode& parent, const char* name, QRectF bounds,
                                int depth = 0) {
  TreemapTile tile;
  tile.Bounds = bounds;
  tile.Depth = depth;
  tile.Name = QString::fromUtf8(name);
  tile.ItemName = name;
  tile.SizeBytes = 100;
  tile.Kind = TileKind::File;
  tile.Parent = &parent;
  return tile;
}

}  // namespace tamsek::testing
