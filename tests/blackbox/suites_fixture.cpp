// Cases in suites and with tags, run as a child process by suites_test.cpp:
// choosing them by suite and tag, the JUnit report grouped by suite, the
// listing for tools, and repeated runs.
#include <cstdlib>
#include <fstream>
#include <string>

#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"
#include "zarn/harness/values.hpp"

namespace {

// How often this case ran before, counted in the file that the setting
// SUITES_FIXTURE_COUNTER names (in any process, so in both run modes); 0
// without it.
int earlier_runs() {
  const char* path = std::getenv("SUITES_FIXTURE_COUNTER");
  if (path == nullptr) return 0;
  int runs = 0;
  std::ifstream(path) >> runs;
  std::ofstream(path, std::ios::trunc) << runs + 1;
  return runs;
}

}  // namespace

HARNESS_CASE(parses_numbers, "parsing", "fast") { HARNESS_CHECK(std::stoi("42") == 42); }

HARNESS_CASE(parses_words, "parsing", "fast,text") { HARNESS_CHECK(std::string("a b").find(' ') == 1); }

HARNESS_CASE(renders_tables, "rendering", "slow") { HARNESS_CHECK(std::string(3, '-') == "---"); }

constexpr int kWidths[] = {1, 80};
HARNESS_VALUES(wraps_at, kWidths, width, "rendering", "fast") { HARNESS_CHECK(width > 0); }

HARNESS_CASE(stands_alone) { HARNESS_CHECK(true); }

// Fails on its third run, and on every one after.
HARNESS_CASE(fails_on_third_run, "", "flaky") {
  const int runs = earlier_runs();
  HARNESS_CHECK(runs < 2);
}
