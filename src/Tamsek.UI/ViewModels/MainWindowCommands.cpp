#include "ViewModels/MainWindowCommands.h"

#include "ViewModels/MainWindowViewModel.h"

namespace tamsek {
namespace {

bool CanDelete(const MainWindowViewModel& owner) {
  if (!owner.SelectedItem()) return false;
  // A synthetic tree owns nothing on the disk, whatever its paths name there.
  const std::shared_ptr<ScanSession>& session = owner.CurrentSession();
  if (session && !session->FileSystem().IsOnDisk()) return false;
  // The scan root is the one item outside any directory; it cannot be deleted.
  return owner.SelectedItem()->ContainingDirectory() != nullptr;
}

std::function<bool()> WhenSelected(const MainWindowViewModel& owner) {
  return [&owner] { return owner.SelectedItem() != nullptr; };
}

// A rule that cannot change after construction.
std::function<bool()> Fixed(bool enabled) {
  return [enabled] { return enabled; };
}

}  // namespace

MainWindowCommands::MainWindowCommands(MainWindowViewModel& owner, bool has_dialogs)
    : ToggleTreePane([&owner] { owner.SetTreePaneVisible(!owner.TreePaneVisible()); }),
      ToggleMiddlePane([&owner] { owner.SetMiddlePaneVisible(!owner.MiddlePaneVisible()); }),
      ToggleListPane([&owner] { owner.SetListPaneVisible(!owner.ListPaneVisible()); }),
      Open([&owner] { return owner.OpenViaPickerAsync(); }),
      OpenDisk([&owner] { return owner.OpenDiskAsync(); }, Fixed(has_dialogs)),
      Stop([&owner] { return owner.StopAsync(); }, [&owner] { return owner.IsScanRunning(); }),
      Rescan([&owner] { return owner.RescanAsync(); },
             [&owner] { return owner.ScanRootPath().has_value(); }),
      Up([&owner] { owner.Up(); },
         [&owner] {
           return owner.SelectedNode() && owner.SelectedNode()->Node().Parent() != nullptr;
         }),
      Delete([&owner] { return owner.DeleteAsync(); }, [&owner] { return CanDelete(owner); }),
      OpenFile([&owner] { return owner.OpenFileAsync(); },
               [&owner] { return owner.SelectedItemIsFile(); }),
      OpenFolder([&owner] { return owner.OpenFolderAsync(); }, WhenSelected(owner)),
      Properties([&owner] { return owner.ShowPropertiesAsync(); }, WhenSelected(owner)),
      CopyPath([&owner] { return owner.CopyPathAsync(); }, WhenSelected(owner)),
      ShowScanIssues([&owner] { return owner.ShowScanIssuesAsync(); }),
      OpenSettings([&owner] { return owner.OpenSettingsAsync(); }, Fixed(has_dialogs)) {}

void MainWindowCommands::RaiseScanStates() {
  Stop.RaiseCanExecuteChanged();
  Rescan.RaiseCanExecuteChanged();
}

void MainWindowCommands::RaiseSelectionStates() {
  Delete.RaiseCanExecuteChanged();
  OpenFile.RaiseCanExecuteChanged();
  OpenFolder.RaiseCanExecuteChanged();
  Properties.RaiseCanExecuteChanged();
  CopyPath.RaiseCanExecuteChanged();
}

}  // namespace tamsek
