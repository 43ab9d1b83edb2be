#include "ViewModels/ScanMounts.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <utility>

#include "platform/MountEnumeratorFactory.h"

namespace tamsek {

ScanMounts::ScanMounts() : maker_(&MountEnumeratorFactory::Create) {}

ScanMounts::Lists ScanMounts::ListUnder(const EnumeratorMaker& maker, std::string path,
                                        bool with_mounts) {
  try {
    const std::unique_ptr<IMountEnumerator> enumerator = maker();
    Lists lists;
    if (with_mounts) lists.Under = enumerator->EnumerateUnder(path);
    lists.AutoExcluded = enumerator->EnumerateAutoExcludedUnder(path);
    return lists;
  } catch (...) {
    return {};
  }
}

std::vector<MountInfo> ScanMounts::ListAll(const EnumeratorMaker& maker) {
  try {
    return maker()->EnumerateAll();
  } catch (...) {
    return {};
  }
}

QCoro::Task<std::optional<std::vector<std::string>>> ScanMounts::ExcludedUnderAsync(
    std::string path, IDialogService* dialogs) const {
  Lists mounts = co_await QtConcurrent::run(&ScanMounts::ListUnder, maker_, std::move(path),
                                            dialogs != nullptr);
  std::vector<std::string> excluded = std::move(mounts.AutoExcluded);
  if (dialogs != nullptr && !mounts.Under.empty()) {
    std::optional<std::vector<std::string>> left_out =
        co_await dialogs->SelectMountsAsync(std::move(mounts.Under));
    if (!left_out) co_return std::nullopt;
    excluded.insert(excluded.end(), left_out->begin(), left_out->end());
  }
  co_return excluded;
}

QCoro::Task<std::vector<MountInfo>> ScanMounts::AllAsync() const {
  co_return co_await QtConcurrent::run(&ScanMounts::ListAll, maker_);
}

}  // namespace tamsek
