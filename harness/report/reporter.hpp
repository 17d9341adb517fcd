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

#include "harness/report/case_result.hpp"
#include "zarn/harness/test_descriptor.hpp"

namespace zarn::harness {

// How much of a finished case `run_finished` still needs.
enum class Keep : std::uint8_t {
  Nothing,        // the case is not shown again
  WithoutOutput,  // its name and outcome, not what it printed
  Everything,
};

class Reporter {
 public:
  virtual ~Reporter() = default;

  // Asked on each finished case right after `case_finished`: the run keeps
  // only what the answer says, so that a long run holds no more than its
  // report still has to show (a passing case's output is usually dropped at
  // once).
  virtual Keep keep(const CaseResult& result) const = 0;

  // The run begins; `selected` cases will be reported.
  virtual void run_started(std::size_t selected, std::optional<std::uint64_t> shuffle_seed) = 0;
  // A case starts, or is about to be reported without running (an ignored
  // case). With one worker, it arrives before the case runs.
  virtual void case_started(const TestDescriptor& test) = 0;
  // Whether `case_started` writes anything. When it does, a case runs only
  // once its start has been reported, so that what it prints follows its
  // line; when it does not, there is no line to wait for.
  virtual bool writes_case_start() const { return true; }
  // A case has been running for over `seconds` seconds (several workers only).
  virtual void case_still_running(const TestDescriptor& test, unsigned seconds) = 0;
  // A case finished, or was ignored without running.
  virtual void case_finished(const CaseResult& result) = 0;
  // The run is over. `results` holds, in finishing order, every finished case
  // that `keep` did not answer Nothing for, as much of it as `keep` said.
  virtual void run_finished(const RunCounts& counts, const std::vector<CaseResult>& results) = 0;

  // Listing (--list).
  virtual void list_started() {}
  virtual void list_case(const TestDescriptor& test) = 0;
  virtual void list_finished(std::size_t tests, std::size_t benchmarks, std::size_t ignored) = 0;
};

}  // namespace zarn::harness
