#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "Diagnostics/CrashLogger.h"

namespace tamsek::testing {

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Points the crash log into a temporary folder that does not exist yet, and back afterwards.
class CrashLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temporary_.isValid());
    previous_path_ = CrashLogger::LogPath();
    log_path_ = temporary_.filePath(QStringLiteral("data/Tamsek/crash.log"));
    CrashLogger::SetLogPath(log_path_);
  }
  void TearDown() override { CrashLogger::SetLogPath(previous_path_); }

  std::string ReadLog() const {
    QFile file(log_path_);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
  }

  QTemporaryDir temporary_;
  QString log_path_;
  QString previous_path_;
};

// The header lines of a record: the rule, the time and context, the rule.
MATCHER_P(IsRecordHeaderFor, context, "") {
  const std::vector<std::string>& lines = arg;
  const std::string rule(40, '=');
  const std::string time =
      R"(\[[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{7}[+-][0-9]{2}:[0-9]{2}\] )";
  return lines.size() >= 3 && lines[0] == rule && lines[2] == rule &&
         ::testing::Matches(::testing::MatchesRegex(time + std::string(context)))(lines[1]);
}

}  // namespace tamsek::testing
