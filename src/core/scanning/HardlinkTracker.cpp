/*
 * Lets one caller claim each pair: its hash picks a stripe, whose lock makes check and insert
 * atomic.
 */
#include "scanning/HardlinkTracker.h"

namespace tamsek {

bool HardlinkTracker::TryRegister(int64_t volume_id, int64_t file_id) {
  const std::pair<int64_t, int64_t> key{volume_id, file_id};
  Stripe& stripe = stripes_[PairHash{}(key) % kStripes];
  std::lock_guard lock(stripe.mutex);
  return stripe.pairs.insert(key).second;
}

}  // namespace tamsek
