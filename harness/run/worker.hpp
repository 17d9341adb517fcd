// The worker side of running cases in worker processes: claim the next case
// of the plan from the case board, run it on the worker's case thread named
// after it, answer with its result. Runs in a process of its own, whose
// standard output and error are its output file while capturing.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "harness/run/case_board.hpp"
#include "harness/run/case_runner.hpp"
#include "harness/run/schedule.hpp"

namespace zarn::harness {

struct WorkerSettings {
  CaseRunSettings case_settings;  // capture is done by the process's descriptors
  std::size_t stack_size = 0;     // of case threads; 0: the system's default
  bool capture = true;
  // A failed case stops the run: no worker claims another case.
  bool fail_fast = false;
  // Each case waits, before it runs, until the coordinator has reported it
  // as started (worker_protocol.hpp).
  bool gated = false;
  // Of the run, and of this worker, set by the coordinator as it starts it.
  const std::vector<PlannedCase>* plan = nullptr;
  CaseBoard* board = nullptr;
  std::size_t slot = 0;
  std::uint64_t mark = 0;  // begins each of its messages (worker_protocol.hpp)
};

// Claims and runs cases until none is left or the run stops, answering on
// `answers` (worker_protocol.hpp); reads `requests` only when cases are
// gated. Returns when there is no more to do.
void serve_cases(const WorkerSettings& settings, int requests, int answers);

// A worker's whole life, forked or started afresh: interruptions left to the
// coordinator, cases served, then the tear-downs of what was set up in it.
void run_worker(const WorkerSettings& settings, int requests, int answers);

}  // namespace zarn::harness
