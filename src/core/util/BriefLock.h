#pragma once

#include <mutex>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace tamsek {

// Locks `mutex`, trying for a little while before sleeping on it: for a lock that many threads
// take for a few instructions each, where sleeping and being woken costs far more than the wait.
inline std::unique_lock<std::mutex> LockBriefly(std::mutex& mutex) {
  constexpr int kTries = 64;
  std::unique_lock lock(mutex, std::try_to_lock);
  for (int i = 0; !lock.owns_lock() && i < kTries; ++i) {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
    lock.try_lock();
  }
  if (!lock.owns_lock()) lock.lock();
  return lock;
}

}  // namespace tamsek
