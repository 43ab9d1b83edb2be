#pragma once

#include <string>
#include <vector>

#include "platform/IPlatformShell.h"

namespace tamsek {

// The shell of Linux desktops: reveals, opens, trashes and shows properties by running xdg-open,
// gio and nautilus, and deletes permanently in this process. Cannot relaunch elevated.
class LinuxPlatformShell final : public IPlatformShell {
 public:
  // Looks for gio and then nautilus with `which`, waiting up to 2 seconds for each.
  LinuxPlatformShell();

  bool SupportsTrash() const override { return gio_found_; }
  bool SupportsPropertiesDialog() const override { return nautilus_found_; }
  // Opens the item's directory (the item itself when it is one); the item is not selected.
  void OpenFolderAsync(const std::string& path, std::stop_token token, Completion done) override;
  void OpenFileAsync(const std::string& path, std::stop_token token, Completion done) override;
  // A target with a scan record is checked against it first (see ScannedEntry).
  void DeleteToTrashAsync(const DeleteTarget& target, std::stop_token token,
                          Completion done) override;
  // Done on the calling thread before it returns; the token is not used.
  void DeletePermanentAsync(const DeleteTarget& target, std::stop_token token,
                            Completion done) override;
  void ShowPropertiesAsync(const std::string& path, std::stop_token token,
                           Completion done) override;

  // Whether `which` finds the command within 2 seconds; never fails. A `which` that is still
  // running then is left to end by itself.
  static bool WhichExists(const std::string& name);

 private:
  // Runs one command to its end and completes with its outcome.
  static void RunAsync(const std::string& program, const std::vector<std::string>& arguments,
                       std::stop_token token, Completion done);

  const bool gio_found_;
  const bool nautilus_found_;
};

}  // namespace tamsek
