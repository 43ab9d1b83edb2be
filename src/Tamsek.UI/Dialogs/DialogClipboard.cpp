/*
 * Chooses at each call, so a given clipboard wins even after an own one was made.
 */
#include "Dialogs/DialogClipboard.h"

#include "Adapters/QtClipboard.h"

namespace tamsek {

IClipboard& DialogClipboard::Get() {
  if (given_ != nullptr) return *given_;
  if (!own_) own_ = std::make_unique<QtClipboard>();
  return *own_;
}

}  // namespace tamsek
