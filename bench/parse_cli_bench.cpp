// The cost of one `parse_cli` call, matching and extraction, and the heap
// allocations it makes ("allocs/parse"). The zarn tree is declared once per
// process, by the first call, which each benchmark makes before it counts.
//
// Run:  parse_cli_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
// and read the median rows.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <initializer_list>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include "bench/counting_allocator.hpp"
#include "bench/suite_vectors.hpp"
#include "zarn/cli/cli.hpp"
#include "zarn/cli/cli_command.hpp"
#include "zarn/cmdline/match_words.hpp"

namespace {

using Words = std::vector<std::string_view>;

// Parses the vectors in turn, one per iteration.
void run_parses(benchmark::State& state, const std::vector<Words>& vectors) {
  benchmark::DoNotOptimize(zarn::cli::parse_cli(std::span<const std::string_view>(vectors.front())));
  std::size_t next = 0;
  const std::uint64_t before = bench::allocation_count();
  for (auto _ : state) {
    auto result = zarn::cli::parse_cli(std::span<const std::string_view>(vectors[next]));
    benchmark::DoNotOptimize(result);
    if (++next == vectors.size()) next = 0;
  }
  const std::uint64_t allocations = bench::allocation_count() - before;
  state.counters["allocs/parse"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

void parse_one(benchmark::State& state, std::initializer_list<std::string_view> words) {
  run_parses(state, {Words(words)});
}

void BM_parse_send_deferred(benchmark::State& state) {
  parse_one(state, {"zarn", "send", "target", "from", "--deferred"});
}
void BM_parse_poll_all_flags(benchmark::State& state) {
  parse_one(state, {"zarn", "poll", "myid", "listen", "--setup", "--live", "--psyche"});
}
void BM_parse_live_amend_signoff(benchmark::State& state) {
  parse_one(state, {"zarn", "live", "amend-signoff", "brindle", "extra", "work", "done"});
}
void BM_parse_unknown_subcommand(benchmark::State& state) { parse_one(state, {"zarn", "foobar"}); }
void BM_parse_suite_mean(benchmark::State& state) { run_parses(state, bench::suite_vectors()); }

// Matching alone, on the same tree and with the same room on the stack as
// parse_cli: what parse_cli costs beyond it is reading the match into the
// typed declaration's structs.
void BM_match_only_send_deferred(benchmark::State& state) {
  const Words words = {"send", "target", "from", "--deferred"};
  const zarn::cmdline::CommandTree& tree = zarn::cli::cli_tree();
  const std::uint64_t before = bench::allocation_count();
  for (auto _ : state) {
    std::array<std::byte, 2048> room;
    std::pmr::monotonic_buffer_resource arena(room.data(), room.size(), std::pmr::new_delete_resource());
    auto result = zarn::cmdline::match_words(tree, std::span<const std::string_view>(words), {}, &arena);
    benchmark::DoNotOptimize(result);
  }
  const std::uint64_t allocations = bench::allocation_count() - before;
  state.counters["allocs/parse"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

// `zarn live amend-signoff brindle` followed by a trailing list of N words:
// the time per word ("s/word", e.g. 40n) should not grow with N.
void BM_parse_trailing_list(benchmark::State& state) {
  const std::size_t count = static_cast<std::size_t>(state.range(0));
  std::vector<std::string> list;
  list.reserve(count);
  for (std::size_t i = 0; i < count; ++i) list.push_back("word" + std::to_string(i % 1000));
  Words words = {"zarn", "live", "amend-signoff", "brindle"};
  words.insert(words.end(), list.begin(), list.end());
  for (auto _ : state) {
    auto result = zarn::cli::parse_cli(std::span<const std::string_view>(words));
    benchmark::DoNotOptimize(result);
  }
  state.counters["s/word"] = benchmark::Counter(static_cast<double>(count),
                                                 benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

BENCHMARK(BM_parse_send_deferred);
BENCHMARK(BM_parse_poll_all_flags);
BENCHMARK(BM_parse_live_amend_signoff);
BENCHMARK(BM_parse_unknown_subcommand);
BENCHMARK(BM_parse_suite_mean);
BENCHMARK(BM_match_only_send_deferred);
BENCHMARK(BM_parse_trailing_list)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
