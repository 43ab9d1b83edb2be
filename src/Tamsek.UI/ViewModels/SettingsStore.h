#pragma once

#include <QString>
#include <optional>

#include "Configuration/UserConfig.h"

namespace tamsek {

// The settings record the main window works with, and the settings file each change is written
// to at once (nothing is saved on closing). The record is replaced, never changed in place.
class SettingsStore {
 public:
  // `record` none loads the file at the default path; a record given without a `path` is never
  // written. `path` none writes to the default path.
  SettingsStore(std::optional<UserConfig> record, std::optional<QString> path);

  // Valid as long as the store; it shows every later replacement.
  const UserConfig& Record() const { return record_; }
  bool SaveEnabled() const { return save_enabled_; }
  // Replaces the record and saves it.
  void Replace(UserConfig record);
  // Writes the record, unless saving is off; a failed write is ignored.
  void Save() const;
  // Replaces the list's sort, unless the record already holds this one.
  void SetListSort(std::optional<QString> column, bool descending);

 private:
  // First: it reads the arguments before they are moved.
  bool save_enabled_;
  UserConfig record_;
  std::optional<QString> path_;
};

}  // namespace tamsek
