#pragma once

#include <gtest/gtest.h>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "Diagnostics/CrashLogger.h"

namespace tamsek::testing {

// Points the crash log at a file of the test's own, so failures written there can be read back.
class CrashLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(log_dir_.isValid());
    CrashLogger::SetLogPath(log_dir_.filePath(QStringLiteral("crash.log")));
  }

  static QString LogText() {
    QFile log(CrashLogger::LogPath());
    if (!log.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(log.readAll());
  }

 private:
  QTemporaryDir log_dir_;
};

}  // namespace tamsek::testing
