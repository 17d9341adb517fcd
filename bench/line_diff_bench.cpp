// What the line diff of a failed equality check on text costs on 10,000-line
// texts, from one changed line to every line changed.
#include <benchmark/benchmark.h>

#include <string>

#include "zarn/harness/detail/line_diff.hpp"

namespace {

constexpr int kLines = 10000;

// 10,000 lines of about 30 bytes; `changed(i)` says which lines the right
// text has otherwise.
template <class Changed>
std::pair<std::string, std::string> texts(Changed changed) {
  std::string left;
  std::string right;
  for (int i = 0; i < kLines; ++i) {
    const std::string line = "line " + std::to_string(i) + " of the report text\n";
    left += line;
    right += changed(i) ? "LINE " + std::to_string(i) + " of the report text\n" : line;
  }
  return {left, right};
}

void diff(benchmark::State& state, const std::pair<std::string, std::string>& pair) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = zarn::harness::detail::line_diff(pair.first, pair.second, "left", "right");
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["diff_bytes"] = static_cast<double>(bytes);
}

void one_line_changed(benchmark::State& state) {
  static const auto pair = texts([](int i) { return i == kLines / 2; });
  diff(state, pair);
}

void every_seventh_line_changed(benchmark::State& state) {
  static const auto pair = texts([](int i) { return i % 7 == 3; });
  diff(state, pair);
}

void every_line_changed(benchmark::State& state) {
  static const auto pair = texts([](int) { return true; });
  diff(state, pair);
}

void one_line_inserted_at_the_start(benchmark::State& state) {
  static const auto pair = [] {
    auto made = texts([](int) { return false; });
    made.second.insert(0, "a new first line\n");
    return made;
  }();
  diff(state, pair);
}

}  // namespace

BENCHMARK(one_line_changed)->Unit(benchmark::kMillisecond);
BENCHMARK(one_line_inserted_at_the_start)->Unit(benchmark::kMillisecond);
BENCHMARK(every_seventh_line_changed)->Unit(benchmark::kMillisecond);
BENCHMARK(every_line_changed)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
