#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace tamsek {

// Maps onto unsigned keys that order as the values do, for RadixSortStable.
inline uint64_t AscendingKey(int64_t value) {
  return static_cast<uint64_t>(value) ^ (uint64_t{1} << 63);
}
// Not for NaN; -0.0 sorts before 0.0.
inline uint64_t AscendingKey(double value) {
  const auto bits = std::bit_cast<uint64_t>(value);
  return (bits >> 63) != 0 ? ~bits : bits | (uint64_t{1} << 63);
}
template <typename Value>
uint64_t DescendingKey(Value value) {
  return ~AscendingKey(value);
}

// Sorts `items` by `key_of(item)` (an unsigned 64-bit key), smallest first, equal keys in their
// order: a least-significant-byte radix sort that skips the bytes in which all keys agree, so
// sizes below 16 MiB take three passes. For 100,000 rows it is several times faster than a
// comparison sort, and it needs no tie-breaker for stability. `key_of` runs a few times per item.
template <typename T, typename KeyOf>
void RadixSortStable(std::vector<T>& items, KeyOf key_of) {
  constexpr int kDigits = 8;
  const size_t count = items.size();
  if (count < 2) return;
  std::array<std::array<size_t, 256>, kDigits> histograms{};
  for (const T& item : items) {
    const uint64_t key = key_of(item);
    for (int digit = 0; digit < kDigits; ++digit) ++histograms[digit][(key >> (8 * digit)) & 0xFF];
  }
  std::vector<T> scratch(count);
  for (int digit = 0; digit < kDigits; ++digit) {
    const int shift = 8 * digit;
    std::array<size_t, 256>& histogram = histograms[digit];
    if (histogram[(key_of(items.front()) >> shift) & 0xFF] == count) continue;
    size_t next = 0;
    for (size_t& slot : histogram) {  // the count of each byte value becomes its first slot
      const size_t with_this_byte = slot;
      slot = next;
      next += with_this_byte;
    }
    for (T& item : items) {
      scratch[histogram[(key_of(item) >> shift) & 0xFF]++] = std::move(item);
    }
    items.swap(scratch);
  }
}

}  // namespace tamsek
