// The floor for a harness that starts every case on a thread of its own: N
// cases, each on a new thread, at most WORKERS at once (default 2), and one
// line of result. The cases are trivial, or with `work` each does the
// computation of case_work.hpp.
// Usage: thread_per_case N [WORKERS [work]]
#include <cstdlib>
#include <cstring>

#include "bench/peers/case_work.hpp"
#include "bench/peers/thread_per_case.hpp"

namespace {
volatile std::uint64_t sink = 0;
}  // namespace

int main(int argc, char** argv) {
  const int cases = argc > 1 ? std::atoi(argv[1]) : 0;
  const int workers = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2;
  if (argc > 3 && std::strcmp(argv[3], "work") == 0) {
    return peers::run_thread_per_case(cases, workers, [](int i) { sink = peers::case_work(static_cast<std::uint64_t>(i)); });
  }
  return peers::run_thread_per_case(cases, workers, [](int i) { sink = static_cast<std::uint64_t>(i); });
}
