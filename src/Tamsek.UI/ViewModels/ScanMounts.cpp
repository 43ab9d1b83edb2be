#include "ViewModels/ScanMounts.h"

#include <QCoroFuture>
#include <utility>

#include "Services/ApplicationThreadPromise.h"
#include "platform/MountEnumeratorFactory.h"

namespace tamsek {

ScanMounts::ScanMounts() : maker_(&MountEnumeratorFactory::Create) {}

ScanMounts::Lists ScanMounts::ListUnder(const EnumeratorMaker& maker, const std::string& path,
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
  // Made outside the co_await expression: GCC 12 destroys a lambda made inside one twice.
  QFuture<Lists> listing =
      RunOnThreadPool([maker = maker_, path = std::move(path), ask = dialogs != nullptr] {
        return ListUnder(maker, path, ask);
      });
  Lists mounts = co_await listing;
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
  QFuture<std::vector<MountInfo>> listing =
      RunOnThreadPool([maker = maker_] { return ListAll(maker); });
  co_return co_await listing;
}

}  // namespace tamsek
