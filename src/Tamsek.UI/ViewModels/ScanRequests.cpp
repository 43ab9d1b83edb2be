#include "ViewModels/ScanRequests.h"

#include <exception>
#include <stdexcept>
#include <utility>
#include <vector>

#include "Diagnostics/CrashLogger.h"

namespace tamsek {
namespace {

std::unique_ptr<IFolderPicker> MissingFolderPicker() {
  throw std::logic_error(ScanRequests::kNoFolderPickerMessage);
}

}  // namespace

ScanRequests::ScanRequests(FolderPickerFactory picker_factory,
                           std::shared_ptr<IDialogService> dialogs, const ScanMounts& mounts,
                           ScanRun& run, Scan scan)
    : picker_factory_(picker_factory ? std::move(picker_factory) : &MissingFolderPicker),
      dialogs_(std::move(dialogs)),
      mounts_(mounts),
      run_(run),
      scan_(std::move(scan)) {}

QCoro::Task<> ScanRequests::ScanAsync(std::string path) const {
  std::shared_ptr<ScanSession> started;
  std::exception_ptr failure;
  try {
    co_await scan_(std::move(path), &started);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  CrashLogger::LogFatal(kScanFailedContext, failure);
  run_.IdleAfterFailure(started);
}

QCoro::Task<> ScanRequests::OpenViaPickerAsync() const {
  const std::unique_ptr<IFolderPicker> picker = picker_factory_();
  const std::optional<std::string> folder = co_await picker->PickAsync();
  if (!folder) co_return;
  co_await ScanAsync(*folder);
}

QCoro::Task<> ScanRequests::OpenDiskAsync() const {
  if (!dialogs_) co_return;
  std::vector<MountInfo> mounts = co_await mounts_.AllAsync();
  if (mounts.empty()) {
    co_await dialogs_->ShowErrorAsync(QString::fromUtf16(kNoDisksTitle),
                                      QString::fromUtf16(kNoDisksMessage));
    co_return;
  }
  const std::optional<std::string> chosen = co_await dialogs_->PickDiskAsync(std::move(mounts));
  if (!chosen) co_return;
  co_await ScanAsync(*chosen);
}

QCoro::Task<> ScanRequests::RescanAsync(std::optional<std::string> folder) const {
  if (!folder) co_return;
  co_await ScanAsync(std::move(*folder));
}

}  // namespace tamsek
