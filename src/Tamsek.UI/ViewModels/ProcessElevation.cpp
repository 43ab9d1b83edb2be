#include "ViewModels/ProcessElevation.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace tamsek {
namespace {

#ifdef _WIN32
bool RunsElevated() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  const bool known =
      GetTokenInformation(token, TokenElevation, &elevation, sizeof(elevation), &size) != 0;
  CloseHandle(token);
  return known && elevation.TokenIsElevated != 0;
}
constexpr bool kShellCanRelaunch = true;
#else
bool RunsElevated() { return geteuid() == 0; }
constexpr bool kShellCanRelaunch = false;
#endif

}  // namespace

ProcessElevation ProcessElevation::OfThisProcess() {
  return ProcessElevation{kShellCanRelaunch, RunsElevated()};
}

}  // namespace tamsek
