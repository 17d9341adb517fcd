// What listeners are told, made from the coordinator's own records.
#include "harness/run/listeners.hpp"

namespace zarn::harness {

namespace {

// Translates the coordinator's results and counts into the listener types; case_end_of settles the
// message and takes its outcome from outcome_of, where a case over its time limit is a plain
// failure.
CaseOutcome outcome_of(Outcome outcome) {
  switch (outcome) {
    case Outcome::Passed: return CaseOutcome::Passed;
    case Outcome::Failed:
    case Outcome::FailedTimeLimit: return CaseOutcome::Failed;
    case Outcome::Ignored: return CaseOutcome::Ignored;
    case Outcome::Measured: return CaseOutcome::Measured;
  }
  return CaseOutcome::Failed;
}

}  // namespace

CaseEnd case_end_of(const CaseResult& result) {
  std::string_view message = result.message;
  if (result.outcome == Outcome::Ignored) message = ignore_reason(result).value_or(std::string_view{});
  // A time-limit failure with a message of its own keeps it; the fixed text only fills an empty
  // one.
  if (result.outcome == Outcome::FailedTimeLimit && message.empty()) message = "time limit exceeded";
  // A case without a kept time is passed on with 0 ns.
  return CaseEnd{*result.test, outcome_of(result.outcome), message, result.captured,
                 result.exec_time.value_or(std::chrono::nanoseconds{0})};
}

RunTotals run_totals_of(const RunCounts& counts) {
  return RunTotals{counts.passed, counts.failed, counts.ignored, counts.measured,
                   counts.filtered_out, counts.elapsed};
}

}  // namespace zarn::harness
