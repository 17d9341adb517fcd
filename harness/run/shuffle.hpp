// Putting the selected cases in an order decided by a seed. The generator is
// our own, so that a seed gives the same order on every platform and with
// every standard library: a seed printed by one run repeats its order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace zarn::harness {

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

// Reorders `cases` (descriptors, or pointers to them) by a Fisher-Yates
// shuffle driven by `seed`.
template <class Case>
void shuffle_cases(std::vector<Case>& cases, std::uint64_t seed) {
  SplitMix64 generator(seed);
  for (std::size_t i = cases.size(); i > 1; --i) {
    std::size_t j = static_cast<std::size_t>(generator.below(i));
    std::swap(cases[i - 1], cases[j]);
  }
}

// A seed for a run that asked for shuffling without giving one: the current
// time in nanoseconds.
std::uint64_t seed_from_clock();

}  // namespace zarn::harness
