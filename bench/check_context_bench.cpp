// What context costs a passing check: the same passing check bare, inside a
// HARNESS_INFO scope and inside a HARNESS_CAPTURE scope opened for each
// check, as a loop over table rows would. The context is only written when a
// check fails, so the scopes should cost no more than linking a frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "zarn/harness/check.hpp"

namespace {

struct Row {
  std::string label;
  int value;
};

std::vector<Row> rows() {
  std::vector<Row> made;
  for (int i = 0; i < 64; ++i) made.push_back({"row " + std::to_string(i), i});
  return made;
}

void bare(benchmark::State& state) {
  const std::vector<Row> table = rows();
  for (auto _ : state) {
    for (const Row& row : table) {
      int value = row.value;
      benchmark::DoNotOptimize(value);
      HARNESS_CHECK(value == row.value);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(table.size()));
}

void with_info(benchmark::State& state) {
  const std::vector<Row> table = rows();
  for (auto _ : state) {
    for (const Row& row : table) {
      HARNESS_INFO("row " << row.label);
      int value = row.value;
      benchmark::DoNotOptimize(value);
      HARNESS_CHECK(value == row.value);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(table.size()));
}

void with_capture(benchmark::State& state) {
  const std::vector<Row> table = rows();
  for (auto _ : state) {
    for (const Row& row : table) {
      HARNESS_CAPTURE(row.label);
      int value = row.value;
      benchmark::DoNotOptimize(value);
      HARNESS_CHECK(value == row.value);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(table.size()));
}

}  // namespace

BENCHMARK(bare);
BENCHMARK(with_info);
BENCHMARK(with_capture);

BENCHMARK_MAIN();
