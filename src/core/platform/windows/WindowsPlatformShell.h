#pragma once

#include "platform/IPlatformShell.h"

namespace tamsek {

// The shell of Windows: reveals with Explorer, opens and shows properties through the shell's
// execute function, deletes through the shell's file-operation object and relaunches with the
// "runas" verb. The path operations do all their work on the calling thread before they return.
class WindowsPlatformShell final : public IPlatformShell {
 public:
  bool SupportsTrash() const override { return true; }
  bool SupportsPropertiesDialog() const override { return true; }
  void OpenFolderAsync(const std::string& path, std::stop_token token, Completion done) override;
  void OpenFileAsync(const std::string& path, std::stop_token token, Completion done) override;
  // Both deletes act on the target's path, after the path checks; the scan's record is not
  // checked here.
  void DeleteToTrashAsync(const DeleteTarget& target, std::stop_token token,
                          Completion done) override;
  void DeletePermanentAsync(const DeleteTarget& target, std::stop_token token,
                            Completion done) override;
  void ShowPropertiesAsync(const std::string& path, std::stop_token token,
                           Completion done) override;
  // Completes on a background thread; a declined or failed start answers false.
  void RelaunchElevated(const std::optional<std::string>& argument,
                        RelaunchCompletion done) override;
};

}  // namespace tamsek
