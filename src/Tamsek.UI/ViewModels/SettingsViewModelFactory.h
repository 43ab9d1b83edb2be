#pragma once

#include <memory>

#include "Configuration/UserConfig.h"
#include "Services/IDialogService.h"
#include "ViewModels/SettingsViewModel.h"

namespace tamsek {

class ThemeManager;

// Makes the settings dialog's view model over the application's theme manager: its themes, and
// the actions that apply, import and list them. Without a manager the dialog offers the one theme
// the settings name and applies nothing.
class SettingsViewModelFactory {
 public:
  static std::unique_ptr<SettingsViewModel> Create(const UserConfig& settings,
                                                   ThemeManager* manager,
                                                   const std::shared_ptr<IDialogService>& dialogs,
                                                   SettingsViewModel::Save save);
};

}  // namespace tamsek
