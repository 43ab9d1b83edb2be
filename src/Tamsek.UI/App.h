#pragma once

#include <QObject>
#include <memory>

#include "MainWindow.h"

namespace tamsek {

class ThemeManager;

// The program's application object, beside the running QApplication: it installs the look,
// creates the one theme manager, applies the theme and density stored in the settings file and
// creates and shows the main window. UI thread only; at most one at a time.
class App final : public QObject {
  Q_OBJECT

 public:
  // Needs the running QApplication; installs the program's look. The main window gets
  // `services` (tests hand in stand-ins; the program the defaults).
  explicit App(MainWindow::Services services = {});
  ~App() override;

  // The program's application object while one exists; null otherwise (in tests that make their
  // own windows, for one).
  static App* Current();

  // The theme manager made by the start-up sequence; null before it ran.
  tamsek::ThemeManager* ThemeManager() const { return theme_manager_.get(); }
  tamsek::MainWindow* Window() const { return main_window_.get(); }

  // The start-up sequence: the theme manager over the user-themes folder ("Dark", Comfortable),
  // the stored theme unless it is Dark, the stored density unless it is Comfortable (failures
  // keep the previous look silently), then the main window, shown.
  void OnFrameworkInitializationCompleted();

  // The start-up sequence, then Qt's event loop until the last window has closed or the
  // application quits; returns the loop's exit code.
  int Run();

 private:
  MainWindow::Services services_;
  std::unique_ptr<tamsek::ThemeManager> theme_manager_;
  std::unique_ptr<tamsek::MainWindow> main_window_;
};

}  // namespace tamsek
