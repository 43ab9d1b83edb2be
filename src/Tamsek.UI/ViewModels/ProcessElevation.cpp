/*
 * Asks the platform layer for both elevation figures at each call.
 */
#include "ViewModels/ProcessElevation.h"

#include "platform/ProcessRights.h"

namespace tamsek {

ProcessElevation ProcessElevation::OfThisProcess() {
  return ProcessElevation{ShellCanRelaunchElevated(), IsProcessElevated()};
}

}  // namespace tamsek
