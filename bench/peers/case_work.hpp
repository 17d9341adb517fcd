// The computation of the "real work" cases, shared by our harness's suite and
// the thread-per-case floor so that both do exactly the same work: a fixed
// number of rounds of a 64-bit mixing function, about 0.6 ms on the 2-core VM
// the figures come from. Out of line, so that neither side's optimiser can
// fold it into its caller differently.
#pragma once

#include <cstdint>

namespace peers {

inline constexpr std::uint64_t kWorkRounds = 400000;

[[gnu::noinline]] inline std::uint64_t case_work(std::uint64_t seed) {
  std::uint64_t state = seed * 0x9e3779b97f4a7c15ull + 1;
  for (std::uint64_t round = 0; round < kWorkRounds; ++round) {
    state ^= state >> 31;
    state *= 0xbf58476d1ce4e5b9ull;
    state += round;
  }
  return state | 1;  // never 0, so a check on it always passes
}

}  // namespace peers
