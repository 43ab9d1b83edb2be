#pragma once

#include <QCoroTask>
#include <QString>

namespace tamsek {

// The one thing the view models and services ask of the clipboard: put a text on it.
class IClipboard {
 public:
  virtual ~IClipboard() = default;
  virtual QCoro::Task<> SetTextAsync(QString text) = 0;
};

}  // namespace tamsek
