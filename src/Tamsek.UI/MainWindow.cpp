#include "MainWindow.h"

namespace tamsek {

MainWindow::MainWindow() {
  setWindowTitle(QStringLiteral("Tamsek"));
  resize(1200, 800);
  setMinimumSize(600, 400);
}

}  // namespace tamsek
