#pragma once

#include "Commands/AsyncRelayCommand.h"
#include "Commands/RelayCommand.h"

namespace tamsek {

class MainWindowViewModel;

// The main view model's fifteen commands over its operations, with their enable rules; the
// rules read the view model's state, and the view model says when that state changed.
class MainWindowCommands {
 public:
  // `has_dialogs`: a dialog service is present, which Open disk and the settings need.
  MainWindowCommands(MainWindowViewModel& owner, bool has_dialogs);
  MainWindowCommands(const MainWindowCommands&) = delete;
  MainWindowCommands& operator=(const MainWindowCommands&) = delete;

  // Stop and Rescan: a scan's stop source came or went.
  void RaiseScanStates();
  // The commands that act on the selected item.
  void RaiseSelectionStates();

  RelayCommand<> ToggleTreePane;
  RelayCommand<> ToggleMiddlePane;
  RelayCommand<> ToggleListPane;
  AsyncRelayCommand Open;
  AsyncRelayCommand OpenDisk;
  AsyncRelayCommand Stop;
  AsyncRelayCommand Rescan;
  RelayCommand<> Up;
  AsyncRelayCommand Delete;
  AsyncRelayCommand OpenFile;
  AsyncRelayCommand OpenFolder;
  AsyncRelayCommand Properties;
  AsyncRelayCommand CopyPath;
  AsyncRelayCommand ShowScanIssues;
  AsyncRelayCommand OpenSettings;
};

}  // namespace tamsek
