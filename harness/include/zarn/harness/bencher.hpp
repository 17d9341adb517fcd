// `Bencher`: what a benchmark function receives. Run as a plain case, it runs
// the measured code once; with --bench, it times many runs and keeps the
// nanoseconds per run and their spread.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

namespace zarn::harness {

// The result of a measurement, in nanoseconds per iteration.
struct BenchSummary {
  std::uint64_t ns_per_iter = 0;  // median over the samples
  std::uint64_t deviation = 0;    // spread between the fastest and slowest kept sample
};

namespace detail {
// Keeps the compiler from dropping a computation whose result nobody reads.
void consume(const void* value);
}  // namespace detail

class Bencher {
 public:
  enum class Mode { Once, Measure };

  explicit Bencher(Mode mode) : mode_(mode) {}

  // Runs `body` once (Mode::Once) or times it (Mode::Measure): the batch size
  // doubles until a batch takes at least a millisecond, then a fixed number of
  // batches are timed. `body` may return a value; it is kept alive so that the
  // work behind it is not optimised away.
  template <class F>
  void iter(F&& body) {
    if (mode_ == Mode::Once) {
      run_once(body);
      return;
    }
    std::uint64_t batch = 1;
    while (time_batch(body, batch) < kMinBatchTime && batch < kMaxBatch) batch *= 2;
    std::vector<double> per_iter;
    per_iter.reserve(kSamples);
    for (int i = 0; i < kSamples; ++i) {
      double ns = static_cast<double>(time_batch(body, batch).count());
      per_iter.push_back(ns / static_cast<double>(batch));
    }
    summary_ = summarize(std::move(per_iter));
  }

  // The measurement, once `iter` has measured something.
  const std::optional<BenchSummary>& summary() const { return summary_; }

  // Median and spread of per-iteration times, the extreme 5% at each end left
  // out. `samples` must not be empty.
  static BenchSummary summarize(std::vector<double> samples);

 private:
  static constexpr std::chrono::nanoseconds kMinBatchTime = std::chrono::milliseconds(1);
  static constexpr std::uint64_t kMaxBatch = std::uint64_t{1} << 30;
  static constexpr int kSamples = 50;

  template <class F>
  static void run_once(F& body) {
    if constexpr (std::is_void_v<decltype(body())>) {
      body();
    } else {
      auto value = body();
      detail::consume(&value);
    }
  }

  template <class F>
  static std::chrono::nanoseconds time_batch(F& body, std::uint64_t batch) {
    auto start = std::chrono::steady_clock::now();
    for (std::uint64_t i = 0; i < batch; ++i) run_once(body);
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                                start);
  }

  Mode mode_;
  std::optional<BenchSummary> summary_;
};

}  // namespace zarn::harness
