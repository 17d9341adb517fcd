// Statistics of a benchmark's samples.
#include "zarn/harness/bencher.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace zarn::harness {

namespace detail {
void consume(const void* value) {
  // An opaque store the optimiser must keep.
  static std::atomic<const void*> sink{nullptr};
  sink.store(value, std::memory_order_relaxed);
}
}  // namespace detail

BenchSummary Bencher::summarize(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  // Integer division, so fewer than 20 samples lose none; the 50 that `iter` takes lose 2 at each
  // end, which keeps indices 2 to 47.
  std::size_t trim = samples.size() / 20;
  std::size_t first = trim;
  std::size_t last = samples.size() - 1 - trim;
  std::size_t count = last - first + 1;
  // An even count has no middle sample, so the two around the middle are averaged: with 46 kept
  // from index 2, those at 24 and 25.
  double median = count % 2 == 1
                      ? samples[first + count / 2]
                      : (samples[first + count / 2 - 1] + samples[first + count / 2]) / 2.0;
  BenchSummary summary;
  summary.ns_per_iter = static_cast<std::uint64_t>(std::llround(median));
  summary.deviation = static_cast<std::uint64_t>(std::llround(samples[last] - samples[first]));
  return summary;
}

}  // namespace zarn::harness
