#pragma once

namespace tamsek {

// Whether this process already runs with administrator rights: elevated on Windows, the
// superuser elsewhere.
bool IsProcessElevated();

// Whether the platform's shell can start the program again with administrator rights (the
// Windows shell can; the Linux shell cannot).
bool ShellCanRelaunchElevated();

}  // namespace tamsek
