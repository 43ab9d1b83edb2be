#pragma once

#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Services/IDialogService.h"
#include "Services/IFolderPicker.h"
#include "ViewModels/ScanMounts.h"
#include "ViewModels/ScanRun.h"
#include "scanning/ScanSession.h"

namespace tamsek {

// Where the scan commands scan: Open the folder the folder picker gives, Open disk the disk the
// user picks among every mounted one, Rescan the last scan's folder, each on the real disk. A
// failed scan of theirs goes to the crash log and the status back to idle; nothing reaches the
// command.
class ScanRequests {
 public:
  using FolderPickerFactory = std::function<std::unique_ptr<IFolderPicker>()>;
  // Scans `path` on the real disk to its end; `started` receives the session it started, if it
  // got that far.
  using Scan =
      std::function<QCoro::Task<>(std::string path, std::shared_ptr<ScanSession>* started)>;

  static constexpr char kNoFolderPickerMessage[] =
      "Folder picker not configured. Construct MainWindowViewModel with a picker factory.";
  static constexpr char16_t kNoDisksTitle[] = u"No disks found";
  static constexpr char16_t kNoDisksMessage[] =
      u"Couldn't enumerate any mounted disks. Use 'Open' to pick a folder instead.";
  // The crash-log context of a failed scan.
  static constexpr char kScanFailedContext[] = "MainWindowViewModel.Scan";

  // Without a `picker_factory`, Open fails with kNoFolderPickerMessage; without `dialogs`, Open
  // disk does nothing. A failed scan's status is `run`'s.
  ScanRequests(FolderPickerFactory picker_factory, std::shared_ptr<IDialogService> dialogs,
               const ScanMounts& mounts, ScanRun& run, Scan scan);

  QCoro::Task<> OpenViaPickerAsync() const;
  QCoro::Task<> OpenDiskAsync() const;
  // Scans `folder` again; none does nothing.
  QCoro::Task<> RescanAsync(std::optional<std::string> folder) const;

 private:
  QCoro::Task<> ScanAsync(std::string path) const;

  FolderPickerFactory picker_factory_;
  std::shared_ptr<IDialogService> dialogs_;
  const ScanMounts& mounts_;
  ScanRun& run_;
  Scan scan_;
};

}  // namespace tamsek
