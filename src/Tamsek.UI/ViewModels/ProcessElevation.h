#pragma once

namespace tamsek {

// What the issue banner needs to know about administrator rights on this system.
struct ProcessElevation {
  // Whether the platform's shell can start the program again with administrator rights (the
  // Windows shell can; the Linux shell cannot).
  bool shell_can_relaunch = false;
  // Whether this process already runs elevated: administrator on Windows, the superuser
  // elsewhere.
  bool process_elevated = false;

  static ProcessElevation OfThisProcess();
};

}  // namespace tamsek
