#pragma once

#include <QWidget>

namespace tamsek {

// The program's one top-level window.
class MainWindow final : public QWidget {
  Q_OBJECT

 public:
  MainWindow();
};

}  // namespace tamsek
