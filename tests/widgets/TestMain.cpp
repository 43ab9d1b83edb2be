#include <gtest/gtest.h>
#include <QApplication>

// Widgets need an application object; tests run on the offscreen platform.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
