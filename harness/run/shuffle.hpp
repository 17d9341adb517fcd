// Putting the selected cases in an order decided by a seed. The generator is
// our own, so that a seed gives the same order on every platform and with
// every standard library: a seed printed by one run repeats its order.
#pragma once

#include <cstdint>
#include <vector>

#include "harness/test_descriptor.hpp"

namespace harness {

// splitmix64: a small generator whose every 64-bit state is valid.
class SplitMix64 {
 public:
  explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  // A number in [0, bound), bound > 0, without the bias of a plain modulo.
  std::uint64_t below(std::uint64_t bound);

 private:
  std::uint64_t state_;
};

// Reorders `cases` by a Fisher-Yates shuffle driven by `seed`.
void shuffle_cases(std::vector<TestDescriptor>& cases, std::uint64_t seed);

// A seed for a run that asked for shuffling without giving one: the current
// time in nanoseconds.
std::uint64_t seed_from_clock();

}  // namespace harness
