// The commands that act on the selected item, the scan-issue list and the settings dialog.
#include <QCoroTask>
#include <filesystem>
#include <utility>

#include "Theming/ThemeManager.h"
#include "ViewModels/ListRowViewModel.h"
#include "ViewModels/MainWindowViewModel.h"
#include "ViewModels/ScanIssuesViewModel.h"
#include "ViewModels/SettingsViewModel.h"
#include "platform/FileNames.h"
#include "util/OrdinalIgnoreCase.h"
#include "util/Paths.h"

namespace tamsek {
namespace {

// The absolute, normalised form of a path without trailing separators (the root "/" becomes
// empty, so that "/" + "/" + name still reads as below it).
std::string Comparable(const std::string& path) {
  std::string full =
      std::filesystem::absolute(std::filesystem::path(path)).lexically_normal().string();
  while (!full.empty() && IsPathSeparator(full.back())) full.pop_back();
  return full;
}

}  // namespace

bool MainWindowViewModel::IsInsideScanRoot(const std::string& path, const std::string& root) {
  try {
    const std::string full_path = Comparable(path);
    const std::string full_root = Comparable(root);
    if (full_path == full_root) return true;
    return full_path.size() > full_root.size() && IsPathSeparator(full_path[full_root.size()]) &&
           full_path.starts_with(full_root);
  } catch (...) {
    return false;
  }
}

bool MainWindowViewModel::CanDelete() const {
  if (!selected_item_) return false;
  // A synthetic tree owns nothing on the disk, whatever its paths name there.
  if (current_session_ && !current_session_->FileSystem().IsOnDisk()) return false;
  if (dynamic_cast<const ListRowViewModel*>(selected_item_.get()) != nullptr) return true;
  const auto* wrapper = dynamic_cast<const DirectoryNodeViewModel*>(selected_item_.get());
  return wrapper != nullptr && wrapper->Node().Parent() != nullptr;
}

bool MainWindowViewModel::CanOpenFile() const { return SelectedItemIsFile(); }

QCoro::Task<> MainWindowViewModel::DeleteAsync() {
  if (!file_ops_ || !selected_item_ || !scan_root_path_) co_return;
  const std::shared_ptr<const ISelectableItem> item = selected_item_;
  if (!IsInsideScanRoot(item->FullPath(), *scan_root_path_)) co_return;
  const bool was_selected_node =
      selected_node_ && item.get() == static_cast<const ISelectableItem*>(selected_node_.get());
  const bool deleted = co_await file_ops_->DeleteAsync(item, std::stop_token());
  if (!deleted) co_return;
  if (was_selected_node && selected_node_) {
    if (DirectoryNode* parent = selected_node_->Node().Parent()) {
      SetSelectedNode(FindWrapperByPath(parent, false));
      co_return;
    }
  }
  SetSelectedItem(nullptr);
}

QCoro::Task<> MainWindowViewModel::OpenFileAsync() {
  if (!file_ops_ || !selected_item_) co_return;
  co_await file_ops_->OpenFileAsync(selected_item_, std::stop_token());
}

QCoro::Task<> MainWindowViewModel::OpenFolderAsync() {
  if (!file_ops_ || !selected_item_) co_return;
  co_await file_ops_->OpenFolderAsync(selected_item_, std::stop_token());
}

QCoro::Task<> MainWindowViewModel::ShowPropertiesAsync() {
  if (!file_ops_ || !selected_item_) co_return;
  co_await file_ops_->ShowPropertiesAsync(selected_item_, std::stop_token());
}

QCoro::Task<> MainWindowViewModel::CopyPathAsync() {
  if (!file_ops_ || !selected_item_ || file_ops_->Clipboard() == nullptr) co_return;
  co_await file_ops_->Clipboard()->SetTextAsync(selected_item_->DisplayFullPath());
}

QCoro::Task<> MainWindowViewModel::ShowScanIssuesAsync() {
  if (!dialogs_ || !current_session_) co_return;
  ScanIssuesViewModel issues(current_session_->Issues().Items());
  co_await dialogs_->ShowScanIssuesAsync(&issues);
}

QCoro::Task<> MainWindowViewModel::OpenSettingsAsync() {
  if (!dialogs_) co_return;
  ThemeManager* manager = theme_manager_;
  QList<ThemeInfo> themes;
  if (manager != nullptr) {
    themes = manager->EnumerateThemes();
  } else {
    ThemeInfo only;
    only.Name = settings_.ThemeName.value_or(QString());
    only.IsBundled = true;
    themes.append(only);
  }

  SettingsViewModel::ApplyTheme apply_theme =
      [manager](const QString& name) -> std::optional<QString> {
    if (manager == nullptr) return std::nullopt;
    QString error;
    if (manager->TryApplyTheme(name, &error)) return std::nullopt;
    return error;
  };
  SettingsViewModel::Save save = [this](const UserConfig& record) {
    settings_ = record;
    SaveConfig();
  };
  std::shared_ptr<IDialogService> dialogs = dialogs_;
  SettingsViewModel::ShowError show_error = [dialogs](QString title, QString message) {
    return dialogs->ShowErrorAsync(std::move(title), std::move(message));
  };
  SettingsViewModel::ApplyDensity apply_density =
      [manager](DensityPreset preset) -> std::optional<QString> {
    if (manager == nullptr) return std::nullopt;
    const DensityPreset previous = manager->Density();
    manager->SetDensity(preset);
    QString error;
    if (manager->TryApplyTheme(manager->CurrentThemeName(), &error)) return std::nullopt;
    manager->SetDensity(previous);
    return error;
  };
  SettingsViewModel::PickThemeFile pick_theme_file;
  SettingsViewModel::ImportTheme import_theme;
  SettingsViewModel::ReloadThemes reload_themes;
  if (manager != nullptr) {
    pick_theme_file = [dialogs] { return dialogs->PickThemeFileAsync(); };
    import_theme = [manager](const QString& file_path) {
      SettingsViewModel::ImportResult result;
      QString name;
      QString error;
      if (manager->TryImportTheme(file_path, &name, &error)) {
        result.ThemeName = name;
      } else {
        result.Error = error;
      }
      return result;
    };
    reload_themes = [manager]() -> std::optional<QList<ThemeInfo>> {
      return manager->EnumerateThemes();
    };
  }

  SettingsViewModel settings(settings_, std::move(themes), std::move(apply_theme), std::move(save),
                             std::move(show_error), std::move(apply_density),
                             std::move(pick_theme_file), std::move(import_theme),
                             std::move(reload_themes));
  co_await dialogs_->ShowSettingsAsync(&settings);
}

}  // namespace tamsek
