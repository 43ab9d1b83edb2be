#pragma once

#include <memory>

#include "Services/IClipboard.h"

namespace tamsek {

// The clipboard of a dialog that copies: the one its caller gave, or else one the dialog makes
// on its first copy and keeps for the later ones.
class DialogClipboard {
 public:
  void Use(IClipboard* given) { given_ = given; }
  IClipboard& Get();
  // Null before the first copy when none was given.
  const IClipboard* InUse() const { return given_ != nullptr ? given_ : own_.get(); }

 private:
  IClipboard* given_ = nullptr;
  std::unique_ptr<IClipboard> own_;
};

}  // namespace tamsek
