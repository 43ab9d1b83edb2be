#pragma once

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>

#include "App.h"
#include "MainWindow.h"
#include "support/FakeShell.h"
#include "support/ui/CrashLogTest.h"
#include "support/ui/FakeDialogService.h"

namespace tamsek::testing {

// The program's start-up in this process: a home with its own configuration and data folders,
// the application object over a stand-in shell and dialog service, and the command line the
// test gives. The window is the real one, on the offscreen platform.
class MainWindowTest : public CrashLogTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the settings file the start-up reads.
  void WriteSettings(const QByteArray& json) const;
  QString SettingsPath() const;
  QByteArray ReadSettings() const;

  // Makes a folder below the home with files of these sizes ("a/b.bin=100"), and answers its
  // path.
  QString MakeFolder(const QString& name, const QStringList& files) const;
  // A plan file below the home.
  QString WritePlan(const QString& name, const QStringList& lines) const;

  // Runs the start-up with these arguments (after the program's path) and waits until the
  // window has shown and, when `scans`, until its start-up scan has ended.
  MainWindow& Start(const QStringList& arguments, bool scans = true);
  // Ends the application object and its window.
  void Stop();
  // Waits, handling events, until a scan has run and ended and the treemap has laid it out.
  void WaitForScanEnd();
  // Handles the events that are due now.
  static void Settle();

  MainWindow& Window() const { return *app_->Window(); }
  MainWindowViewModel& ViewModel() const { return Window().ViewModel(); }

  // Renders the window and keeps the image in the build tree's screenshot folder.
  QImage Screenshot(const QString& name) const;

  QTemporaryDir home_;
  std::shared_ptr<FakeShell> shell_ = std::make_shared<FakeShell>();
  std::shared_ptr<FakeDialogService> dialogs_ = std::make_shared<FakeDialogService>();
  std::unique_ptr<App> app_;

 private:
  QByteArray saved_config_home_;
  QByteArray saved_data_home_;
};

}  // namespace tamsek::testing
