// The worker side of running cases in worker processes: take a request, run
// the case on a new thread named after it, answer with its result. Runs in a
// process of its own, whose standard output and error are its output file
// while capturing.
#pragma once

#include <chrono>
#include <cstddef>

#include "harness/run/case_runner.hpp"

namespace harness {

struct WorkerSettings {
  CaseRunSettings case_settings;  // capture is done by the process's descriptors
  std::size_t stack_size = 0;     // of case threads; 0: the system's default
  bool capture = true;
  // A case running this long has its thread named after it for the system's
  // tools, as in the harness's own process.
  std::chrono::milliseconds system_name_after{100};
};

// Serves requests read from `requests` until the coordinator closes it,
// answering on `answers` (worker_protocol.hpp). Returns when there is no
// more to do.
void serve_cases(const WorkerSettings& settings, int requests, int answers);

}  // namespace harness
