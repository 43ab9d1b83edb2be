/*
 * Resolves theme keys through a stack of shared dictionaries and tells listeners when the stack or
 * the variant changes. Each mutator ends in NotifyChanged, which emits at once or, while a batch
 * is open, only marks a change as pending.
 */
#include "Theming/ThemeResources.h"

#include <utility>

#include "Theming/StartupThemeDictionary.h"

namespace tamsek {

ThemeResources::ThemeResources(QObject* parent) : QObject(parent) {
  merged_.append(std::make_shared<const ThemeDictionary>(StartupDarkDictionary()));
}

const ThemeValue* ThemeResources::Find(const QString& key) const {
  for (auto it = merged_.crbegin(); it != merged_.crend(); ++it) {
    const auto found = (*it)->constFind(key);
    if (found != (*it)->constEnd()) return &found.value();
  }
  return nullptr;
}

void ThemeResources::AppendMergedDictionary(ThemeDictionaryPtr dictionary) {
  merged_.append(std::move(dictionary));
  NotifyChanged();
}

// The index must be that of an existing entry; it is not checked here.
void ThemeResources::ReplaceMergedDictionary(qsizetype index, ThemeDictionaryPtr dictionary) {
  merged_[index] = std::move(dictionary);
  NotifyChanged();
}

void ThemeResources::RemoveMergedDictionary(qsizetype index) {
  merged_.removeAt(index);
  NotifyChanged();
}

void ThemeResources::SetRequestedVariant(ThemeVariant variant) {
  if (requested_variant_ == variant) return;
  requested_variant_ = variant;
  NotifyChanged();
}

void ThemeResources::NotifyChanged() {
  if (open_batches_ > 0) {
    change_pending_ = true;
  } else {
    Q_EMIT Changed();
  }
}

ThemeResources::ChangeBatch::ChangeBatch(ThemeResources& resources) : resources_(resources) {
  ++resources_.open_batches_;
}

ThemeResources::ChangeBatch::~ChangeBatch() {
  // An inner batch leaves the pending mark for the outermost one. The mark is cleared before
  // emitting, so changes made by a slot start afresh.
  if (--resources_.open_batches_ == 0 && std::exchange(resources_.change_pending_, false)) {
    Q_EMIT resources_.Changed();
  }
}

}  // namespace tamsek
