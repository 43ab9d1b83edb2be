#include "ViewModels/SettingsStore.h"

#include <utility>

namespace tamsek {

SettingsStore::SettingsStore(std::optional<UserConfig> record, std::optional<QString> path)
    : save_enabled_(path.has_value() || !record.has_value()),
      record_(record ? std::move(*record) : UserConfig::Load(UserConfig::DefaultConfigPath())),
      path_(std::move(path)) {}

void SettingsStore::Replace(UserConfig record) {
  record_ = std::move(record);
  Save();
}

void SettingsStore::Save() const {
  if (!save_enabled_) return;
  record_.Save(path_.value_or(UserConfig::DefaultConfigPath()));
}

void SettingsStore::SetListSort(std::optional<QString> column, bool descending) {
  if (column == record_.ListSortColumn && descending == record_.ListSortDescending) return;
  UserConfig changed = record_;
  changed.ListSortColumn = std::move(column);
  changed.ListSortDescending = descending;
  Replace(std::move(changed));
}

}  // namespace tamsek
