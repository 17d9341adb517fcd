// Running one case on the calling thread: capture its output, call it, turn
// what happened into an outcome. The scheduler calls this on the case's own
// thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "harness/options/options.hpp"
#include "harness/run/case_output.hpp"
#include "harness/report/case_result.hpp"
#include "zarn/harness/test_descriptor.hpp"

namespace zarn::harness {

enum class CaseMode {
  Run,      // a test, or a benchmark run once as a test
  Measure,  // a benchmark measured (--bench)
};

struct CaseRunSettings {
  bool capture = true;
  // Set with --report-time or --ensure-time: running times are kept and
  // classed against the thresholds of the case's family.
  std::optional<TimeThresholds> thresholds;
  // A passing case at or over its critical time fails by the time limit.
  bool ensure_time = false;
};

// The thresholds that apply to a case of `kind` (cases of unknown family use
// the unit thresholds).
TimeThreshold threshold_for(const TimeThresholds& thresholds, TestKind kind);

// How `elapsed` compares with `threshold`: Critical at or over the critical
// time, else Warn at or over the warn time, else Normal.
TimeClass classify_time(std::chrono::nanoseconds elapsed, const TimeThreshold& threshold);

// Runs `test` and returns its result (with `result.test` == &test). While
// capturing, everything the case prints through the standard streams or
// `out()`/`err()`, its failure notice included, lands in `result.captured`;
// otherwise it goes straight through and the notice to the error stream.
// Never throws: a failure of any kind raised by the case becomes its outcome.
CaseResult run_case(const TestDescriptor& test, CaseMode mode, const CaseRunSettings& settings);

// The same, capturing into `output` made by the caller when it is not null
// (`settings.capture` is not looked at), so that the caller can make and free
// it on another thread: a case that prints nothing and passes then allocates
// nothing on its own thread.
CaseResult run_case(const TestDescriptor& test, CaseMode mode, const CaseRunSettings& settings,
                    CaseOutput* output);

// On the thread that last ran a case with `run_case`: how many threads that
// case started were still running when it ended (its result notes them).
std::size_t threads_left_by_last_case();

// The result of a case that ended its own thread (pthread_exit) after
// running for `elapsed`: it failed, and says so in its output. Called on that
// thread while it unwinds; closes `output` when there is one.
CaseResult thread_ended_result(const TestDescriptor& test, CaseOutput* output,
                               std::chrono::nanoseconds elapsed);

// The result of a case still running when the run was cut off (`reason`: "the
// run was interrupted by SIGINT"), with what it printed so far: it failed, and
// the report shows why after its output.
CaseResult cut_off_result(const TestDescriptor& test, const char* reason, std::string captured,
                          std::chrono::nanoseconds elapsed);

// How the line that names a case lost with the process it ran in begins. The
// fatal-signal handler writes that line piece by piece, as it must there.
inline constexpr std::string_view kLostCaseLine = "\nerror: test '";

// The result of a case that did what its runner cannot survive or trust
// (`what`: "ended its process with signal SIGSEGV", "wrote on the pipe its
// worker answers on"): what it got `so_far` (its output, its time, a failure
// of its own), failed as "the case <what>" unless it failed already, and a
// line naming the case and <what> after its output.
CaseResult lost_case_result(const TestDescriptor& test, std::string_view what, CaseResult so_far);

// The result of a case that nothing answered for: the processes that could
// run it ended before it ran to an end.
CaseResult unanswered_case_result(const TestDescriptor& test);

}  // namespace zarn::harness
