#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ViewModels/DirectoryNodeViewModel.h"

namespace tamsek {

// The directories visited in one scan tree, in order, and where back and forward stand among
// them. A value: it holds the wrappers and knows nothing of the selection it is fed from.
class NavigationHistory {
 public:
  using Entries = std::vector<std::shared_ptr<DirectoryNodeViewModel>>;
  // Whether an entry may still be visited (its directory was not deleted, say).
  using Usable = std::function<bool(const DirectoryNodeViewModel&)>;

  const Entries& Items() const { return entries_; }
  // The current entry's position; -1 while empty.
  int32_t Index() const { return index_; }

  void Clear();
  // Adds `wrapper` after the current entry, dropping every forward entry; the current entry
  // (or none) again adds nothing.
  void Push(std::shared_ptr<DirectoryNodeViewModel> wrapper);
  // Moves `step` entries away (-1 back, +1 forward), passing over entries that are not `usable`,
  // and answers the entry reached; null, without moving, when there is none that way.
  std::shared_ptr<DirectoryNodeViewModel> Step(int32_t step, const Usable& usable);

 private:
  Entries entries_;
  int32_t index_ = -1;
};

}  // namespace tamsek
