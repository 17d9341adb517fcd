// A case that crashes against one that fails, among 42 that pass, for the
// cost of replacing a worker process: run once with `--skip ends_by_failure`
// and once with `--skip ends_by_crash`, each 43 cases with one failure.
#include <csignal>

#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"
#include "zarn/harness/failure.hpp"

namespace {
volatile int seed = 0;
}  // namespace

HARNESS_CASE(ends_by_crash) { std::raise(SIGSEGV); }
HARNESS_CASE(ends_by_failure) { zarn::harness::fail("fails as a case does"); }

#define NEIGHBOUR(n) HARNESS_CASE(neighbour_##n) { HARNESS_CHECK(seed + n == n); }
NEIGHBOUR(0) NEIGHBOUR(1) NEIGHBOUR(2) NEIGHBOUR(3) NEIGHBOUR(4) NEIGHBOUR(5) NEIGHBOUR(6)
NEIGHBOUR(7) NEIGHBOUR(8) NEIGHBOUR(9) NEIGHBOUR(10) NEIGHBOUR(11) NEIGHBOUR(12) NEIGHBOUR(13)
NEIGHBOUR(14) NEIGHBOUR(15) NEIGHBOUR(16) NEIGHBOUR(17) NEIGHBOUR(18) NEIGHBOUR(19) NEIGHBOUR(20)
NEIGHBOUR(21) NEIGHBOUR(22) NEIGHBOUR(23) NEIGHBOUR(24) NEIGHBOUR(25) NEIGHBOUR(26) NEIGHBOUR(27)
NEIGHBOUR(28) NEIGHBOUR(29) NEIGHBOUR(30) NEIGHBOUR(31) NEIGHBOUR(32) NEIGHBOUR(33) NEIGHBOUR(34)
NEIGHBOUR(35) NEIGHBOUR(36) NEIGHBOUR(37) NEIGHBOUR(38) NEIGHBOUR(39) NEIGHBOUR(40) NEIGHBOUR(41)
