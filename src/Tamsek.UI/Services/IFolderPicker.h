#pragma once

#include <QCoroTask>

#include <optional>
#include <string>

namespace tamsek {

// Asks the user for one folder to scan. The answer is its local path in the file system's own
// bytes, or none when the user cancelled or the folder has no local path.
class IFolderPicker {
 public:
  virtual ~IFolderPicker() = default;
  virtual QCoro::Task<std::optional<std::string>> PickAsync() = 0;
};

}  // namespace tamsek
