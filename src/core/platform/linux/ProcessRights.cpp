/*
 * Elevated means effective user id 0; relaunching elevated is never offered.
 */
#include "platform/ProcessRights.h"

#include <unistd.h>

namespace tamsek {

bool IsProcessElevated() { return geteuid() == 0; }

bool ShellCanRelaunchElevated() { return false; }

}  // namespace tamsek
