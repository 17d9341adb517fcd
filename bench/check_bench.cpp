// What a passing check costs, for each kind of check: the decomposed
// comparison, the special checks that hand their place over to a function
// out of line (CONTAINS) or keep it for a failure path (NEAR), and the older
// check_eq. A passing check should cost little more than its comparison.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "zarn/harness/check.hpp"

namespace {

struct Row {
  std::string text;
  int value;
  double ratio;
};

std::vector<Row> rows() {
  std::vector<Row> made;
  for (int i = 0; i < 64; ++i) made.push_back({"row " + std::to_string(i), i, i / 64.0});
  return made;
}

// Hands each row to `body` twice, once through a pointer the compiler cannot
// see through, so that the checks cannot be worked out at compile time.
// (Handing a local to DoNotOptimize instead goes wrong under g++ 12 when the
// local's address is then taken, as a check's reference to it does: the
// local keeps a stale value.)
template <class Body>
void over_rows(benchmark::State& state, Body body) {
  const std::vector<Row> table = rows();
  for (auto _ : state) {
    for (const Row& row : table) {
      const Row* seen = &row;
      benchmark::DoNotOptimize(seen);
      body(*seen, row);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(table.size()));
}

void comparison(benchmark::State& state) {
  over_rows(state, [](const Row& seen, const Row& row) { HARNESS_CHECK(seen.value == row.value); });
}

void contains(benchmark::State& state) {
  over_rows(state, [](const Row& seen, const Row&) { HARNESS_CHECK_CONTAINS(seen.text, "row"); });
}

void near(benchmark::State& state) {
  over_rows(state,
            [](const Row& seen, const Row& row) { HARNESS_CHECK_NEAR(seen.ratio, row.ratio, 1e-9); });
}

void check_eq(benchmark::State& state) {
  over_rows(state, [](const Row& seen, const Row& row) { zarn::harness::check_eq(seen.value, row.value); });
}

}  // namespace

BENCHMARK(comparison);
BENCHMARK(contains);
BENCHMARK(near);
BENCHMARK(check_eq);

BENCHMARK_MAIN();
