#pragma once

#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Services/IDialogService.h"
#include "platform/IMountEnumerator.h"

namespace tamsek {

// The mounts a scan is about: listed off the UI thread (listing may wait on slow file systems),
// with a failure to list counting as no mounts.
class ScanMounts {
 public:
  // Makes the platform's mount enumerator for each listing; it may throw.
  using EnumeratorMaker = std::function<std::unique_ptr<IMountEnumerator>()>;

  // Lists with MountEnumeratorFactory::Create.
  ScanMounts();
  void SetEnumeratorMaker(EnumeratorMaker maker) { maker_ = std::move(maker); }

  // The mount paths a scan of `path` leaves out: the automatic exclusions and, when `dialogs`
  // is given and mounts lie below `path`, those the user left unticked; none when the user
  // cancelled that choice.
  QCoro::Task<std::optional<std::vector<std::string>>> ExcludedUnderAsync(
      std::string path, IDialogService* dialogs) const;
  // Every mounted disk.
  QCoro::Task<std::vector<MountInfo>> AllAsync() const;

 private:
  struct Lists {
    std::vector<MountInfo> Under;
    std::vector<std::string> AutoExcluded;
  };

  static Lists ListUnder(const EnumeratorMaker& maker, const std::string& path, bool with_mounts);
  static std::vector<MountInfo> ListAll(const EnumeratorMaker& maker);

  EnumeratorMaker maker_;
};

}  // namespace tamsek
