#include <gtest/gtest.h>
#include <QApplication>

#include "support/ui/PrivateRuntimeDirectory.h"

// Widgets need an application object; tests run on the offscreen platform.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
  const tamsek::testing::PrivateRuntimeDirectory runtime;
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
