/*
 * Picks the mount enumerator at compile time, so only the chosen system's headers are included; on
 * other systems Create compiles but throws when called.
 */
#include "platform/MountEnumeratorFactory.h"

#if defined(_WIN32)
#include "platform/WindowsMountEnumerator.h"
#include "platform/windows/Win32VolumeApi.h"
#elif defined(__linux__)
#include "platform/linux/LinuxMountEnumerator.h"
#else
#include "platform/UnsupportedSystem.h"
#endif

namespace tamsek {

std::unique_ptr<IMountEnumerator> MountEnumeratorFactory::Create() {
#if defined(_WIN32)
  // The enumerator reaches the volume calls through an object passed in here.
  return std::make_unique<WindowsMountEnumerator>(std::make_shared<Win32VolumeApi>());
#elif defined(__linux__)
  return std::make_unique<LinuxMountEnumerator>();
#else
  ThrowNoImplementation("IMountEnumerator");
#endif
}

}  // namespace tamsek
