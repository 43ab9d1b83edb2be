#include "ViewModels/NavigationHistory.h"

#include <utility>

namespace tamsek {

void NavigationHistory::Clear() {
  entries_.clear();
  index_ = -1;
}

void NavigationHistory::Push(std::shared_ptr<DirectoryNodeViewModel> wrapper) {
  if (!wrapper) return;
  if (index_ >= 0 && entries_[static_cast<size_t>(index_)] == wrapper) return;
  if (index_ < static_cast<int32_t>(entries_.size()) - 1) {
    entries_.erase(entries_.begin() + index_ + 1, entries_.end());
  }
  entries_.push_back(std::move(wrapper));
  index_ = static_cast<int32_t>(entries_.size()) - 1;
}

std::shared_ptr<DirectoryNodeViewModel> NavigationHistory::Step(int32_t step,
                                                                const Usable& usable) {
  const auto inside = [this](int32_t at) {
    return at >= 0 && at < static_cast<int32_t>(entries_.size());
  };
  int32_t target = index_ + step;
  while (inside(target) && !usable(*entries_[static_cast<size_t>(target)])) target += step;
  if (!inside(target)) return nullptr;
  index_ = target;
  return entries_[static_cast<size_t>(index_)];
}

}  // namespace tamsek
