// `CaseResult`: what became of one case, and `RunCounts`: the totals of a run.
// The case runner makes results, the run counts them, every report reads them.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zarn/harness/test_descriptor.hpp"

namespace zarn::harness {

enum class Outcome : std::uint8_t { Passed, Failed, FailedTimeLimit, Ignored, Measured };

// How long a case ran, compared with the thresholds of its family.
enum class TimeClass : std::uint8_t { Normal, Warn, Critical };

struct CaseResult {
  const TestDescriptor* test = nullptr;  // lives for the whole run
  Outcome outcome = Outcome::Passed;
  // For Failed: the failure's message, or the "note: " text of a must-fail case
  // that did not fail as expected. For Ignored: the reason a case gave when it
  // skipped itself at run time. Empty when there is none.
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

// Why an ignored case was ignored: the reason it gave when it skipped itself,
// else the one it was declared with, if any.
inline std::optional<std::string_view> ignore_reason(const CaseResult& result) {
  if (!result.message.empty()) return result.message;
  return result.test->ignore_message;
}

struct RunCounts {
  std::size_t passed = 0;
  std::size_t failed = 0;  // time-limit failures included
  std::size_t ignored = 0;
  std::size_t measured = 0;
  std::size_t filtered_out = 0;
  std::chrono::nanoseconds elapsed{0};
};

// Whether an outcome counts against the run.
inline bool is_failure(Outcome outcome) {
  return outcome == Outcome::Failed || outcome == Outcome::FailedTimeLimit;
}

// The result of a case that is reported as ignored without running.
inline CaseResult ignored_result(const TestDescriptor& test) {
  CaseResult result;
  result.test = &test;
  result.outcome = Outcome::Ignored;
  return result;
}

}  // namespace zarn::harness
