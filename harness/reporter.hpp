// The events a report receives, one class per format behind this interface.
//
// Events arrive on the coordinating thread only, in order: run_started, then per
// case case_started (when it starts) / case_still_running (at most once) /
// case_finished, then run_finished. A listing sends list_started, list_case per
// case and list_finished instead. References passed to an event live only for
// the duration of the call unless said otherwise. A reporter writes to the
// stream it was given; the run checks that stream for write errors.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "harness/test_descriptor.hpp"

namespace harness {

enum class Outcome : std::uint8_t { Passed, Failed, FailedTimeLimit, Ignored, Measured };

// How long a case ran, compared with the thresholds of its family.
enum class TimeClass : std::uint8_t { Normal, Warn, Critical };

struct CaseResult {
  const TestDescriptor* test = nullptr;  // lives for the whole run
  Outcome outcome = Outcome::Passed;
  // For Failed: the failure's message, or the "note: " text of a must-fail case
  // that did not fail as expected. Empty when there is none.
  std::string message;
  // What the case printed while captured, its failure notice included.
  std::string captured;
  // For a must-fail case that did not fail as expected: the explanation that the
  // console report appends to the captured output after "note: " (the same text
  // as `message`). Empty for every other outcome.
  std::string note;
  std::optional<std::chrono::nanoseconds> exec_time;
  TimeClass time_class = TimeClass::Normal;
  // For Measured: nanoseconds per iteration and their spread.
  std::uint64_t bench_ns_per_iter = 0;
  std::uint64_t bench_deviation_ns = 0;
};

struct RunCounts {
  std::size_t passed = 0;
  std::size_t failed = 0;  // time-limit failures included
  std::size_t ignored = 0;
  std::size_t measured = 0;
  std::size_t filtered_out = 0;
  std::chrono::nanoseconds elapsed{0};
};

class Reporter {
 public:
  virtual ~Reporter() = default;

  // The run begins; `selected` cases will be reported.
  virtual void run_started(std::size_t selected, std::optional<std::uint64_t> shuffle_seed) = 0;
  // A case starts, or is about to be reported without running (an ignored
  // case). With one worker, it arrives before the case runs.
  virtual void case_started(const TestDescriptor& test) = 0;
  // A case has been running for over `seconds` seconds (several workers only).
  virtual void case_still_running(const TestDescriptor& test, unsigned seconds) = 0;
  // A case finished, or was ignored without running.
  virtual void case_finished(const CaseResult& result) = 0;
  // The run is over. `results` holds every finished case in finishing order.
  virtual void run_finished(const RunCounts& counts, const std::vector<CaseResult>& results) = 0;

  // Listing (--list).
  virtual void list_started() {}
  virtual void list_case(const TestDescriptor& test) = 0;
  virtual void list_finished(std::size_t tests, std::size_t benchmarks, std::size_t ignored) = 0;
};

}  // namespace harness
