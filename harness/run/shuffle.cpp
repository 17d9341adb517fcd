// Deterministic shuffling.
#include "harness/run/shuffle.hpp"

#include <chrono>

namespace zarn::harness {

// Steps a wrapping 64-bit counter by an odd constant and returns a mixed copy of it; below() draws
// from it until a value falls under its limit.
std::uint64_t SplitMix64::next() {
  std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

std::uint64_t SplitMix64::below(std::uint64_t bound) {
  // Reject the top values that would make low results more likely.
  std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
  // For bound 10 the limit is 18446744073709551610, a multiple of 10, so the six values from there
  // up are drawn again.
  std::uint64_t value = next();
  while (value >= limit) value = next();
  return value % bound;
}

std::uint64_t seed_from_clock() {
  auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count());
}

}  // namespace zarn::harness
