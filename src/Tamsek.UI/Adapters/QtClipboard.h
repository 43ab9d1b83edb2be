#pragma once

#include "Services/IClipboard.h"

namespace tamsek {

// The application's clipboard as the view models see it: plain text only.
class QtClipboard final : public IClipboard {
 public:
  // Puts the text on the clipboard; without one (no GUI application) it does nothing and
  // completes at once.
  QCoro::Task<> SetTextAsync(QString text) override;
};

}  // namespace tamsek
