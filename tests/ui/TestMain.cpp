#include <gtest/gtest.h>
#include <QGuiApplication>

#include "support/ui/PrivateRuntimeDirectory.h"

// The logic's tests need a GUI application (fonts, clipboard, palettes) but no widgets; they run
// on the offscreen platform.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
  const tamsek::testing::PrivateRuntimeDirectory runtime;
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
