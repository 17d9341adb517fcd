// Parsing side by side, in one Google Benchmark run: our parse_cli (on the
// tree it declares once per process, by the first call) against CLI11 with the same grammar, building the tree for
// every parse and parsing on a tree built once. Each row reports the heap
// allocations per parse ("allocs/parse").
//
// Run:  peers_parse_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "bench/counting_allocator.hpp"
#include "bench/suite_vectors.hpp"
#include "bench/peers/cli11_zarn.hpp"
#include "zarn/cli/cli.hpp"

namespace {

using Words = std::vector<std::string_view>;

const std::vector<Words> kSendDeferred = {{"zarn", "send", "target", "from", "--deferred"}};
const std::vector<Words> kPollFlags = {{"zarn", "poll", "myid", "listen", "--setup", "--live", "--psyche"}};
const std::vector<Words> kAmendSignoff = {{"zarn", "live", "amend-signoff", "brindle", "extra", "work", "done"}};
const std::vector<Words> kUnknown = {{"zarn", "foobar"}};
const std::vector<Words>& kSuite = bench::suite_vectors();

// The vectors as a C program receives them: argc and a null-ended argv.
struct Argv {
  std::vector<std::string> texts;
  std::vector<const char*> pointers;
  explicit Argv(const Words& words) : texts(words.begin(), words.end()) {
    for (const std::string& t : texts) pointers.push_back(t.c_str());
    pointers.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(texts.size()); }
  const char* const* argv() const { return pointers.data(); }
};

void count_allocations(benchmark::State& state, std::uint64_t before) {
  const std::uint64_t allocations = bench::allocation_count() - before;
  state.counters["allocs/parse"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

void ours(benchmark::State& state, const std::vector<Words>* vectors) {
  benchmark::DoNotOptimize(zarn::cli::parse_cli(std::span<const std::string_view>(vectors->front())));
  std::size_t next = 0;
  const std::uint64_t before = bench::allocation_count();
  for (auto _ : state) {
    auto result = zarn::cli::parse_cli(std::span<const std::string_view>((*vectors)[next]));
    benchmark::DoNotOptimize(result);
    if (++next == vectors->size()) next = 0;
  }
  count_allocations(state, before);
}

// CLI11 reports a refusal, help and version by throwing.
bool cli11_parse(CLI::App& app, const Argv& args) {
  try {
    app.parse(args.argc(), args.argv());
    return true;
  } catch (const CLI::ParseError&) {
    return false;
  }
}

void cli11_fresh_tree(benchmark::State& state, const std::vector<Words>* vectors) {
  const std::vector<Argv> args(vectors->begin(), vectors->end());
  std::size_t next = 0;
  const std::uint64_t before = bench::allocation_count();
  for (auto _ : state) {
    peers::ZarnValues values;
    CLI::App app;
    peers::declare_zarn(app, values);
    benchmark::DoNotOptimize(cli11_parse(app, args[next]));
    benchmark::DoNotOptimize(values);
    if (++next == args.size()) next = 0;
  }
  count_allocations(state, before);
}

void cli11_built_once(benchmark::State& state, const std::vector<Words>* vectors) {
  const std::vector<Argv> args(vectors->begin(), vectors->end());
  peers::ZarnValues values;
  CLI::App app;
  peers::declare_zarn(app, values);
  std::size_t next = 0;
  const std::uint64_t before = bench::allocation_count();
  for (auto _ : state) {
    benchmark::DoNotOptimize(cli11_parse(app, args[next]));
    benchmark::DoNotOptimize(values);
    if (++next == args.size()) next = 0;
  }
  count_allocations(state, before);
}

#define PEER_VECTOR(name, vectors)                                     \
  BENCHMARK_CAPTURE(ours, name, &vectors);                             \
  BENCHMARK_CAPTURE(cli11_fresh_tree, name, &vectors);                 \
  BENCHMARK_CAPTURE(cli11_built_once, name, &vectors)

PEER_VECTOR(send_deferred, kSendDeferred);
PEER_VECTOR(poll_all_flags, kPollFlags);
PEER_VECTOR(live_amend_signoff, kAmendSignoff);
PEER_VECTOR(unknown_subcommand, kUnknown);
PEER_VECTOR(suite_mean, kSuite);

}  // namespace

BENCHMARK_MAIN();
