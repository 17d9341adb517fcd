// One case from call to outcome: failures caught, must-fail cases judged,
// time limits applied.
#include "harness/run/case_runner.hpp"

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "zarn/harness/bencher.hpp"
#include "zarn/harness/context.hpp"
#include "harness/run/capture.hpp"
#include "harness/run/check_log.hpp"
#include "zarn/harness/failure.hpp"
#include "harness/run/failure_notice.hpp"
#include "harness/platform/thread_exit_linux.hpp"
#include "harness/run/section_runs.hpp"
#include "harness/run/setups.hpp"
#include "zarn/harness/skip.hpp"

namespace zarn::harness {

namespace {

thread_local std::size_t tl_threads_left = 0;

// What calling the case's function gave.
struct Attempt {
  bool failed = false;
  std::string message;  // the failures' messages, one per failed run
  std::optional<std::string> skipped;  // the reason of the first skip
  std::optional<BenchSummary> bench;

  void add_failure(std::string text) {
    if (failed) message += '\n';
    failed = true;
    message += text;
  }
};

void print_notice(const std::string& notice) { err() << notice << std::flush; }

// The section path an escaping exception came out of, as a failure's own
// context would show it.
std::string escaped_section(const SectionRuns& sections) {
  std::string path = sections.escaped_from();
  return path.empty() ? path : "\n  section: " + path;
}

// One run of the case's body, down one path of its sections.
void call_once(const TestDescriptor& test, CaseMode mode, const SectionRuns& sections,
               Attempt& attempt) {
  try {
    if (test.is_benchmark()) {
      Bencher bencher(mode == CaseMode::Measure ? Bencher::Mode::Measure : Bencher::Mode::Once);
      test.bench_function(bencher);
      attempt.bench = bencher.summary();
    } else if (test.row_function != nullptr) {
      test.row_function(test.row);
    } else {
      test.function();
    }
  } catch (const platform::ThreadExit&) {
    // The case ends its own thread; the thread's owner reports that (see
    // `thread_ended_result`).
    throw;
  } catch (const Failure& failure) {
    attempt.add_failure(failure.message());
    print_notice(failure_notice(failure));
  } catch (const Skip& skip) {
    if (!attempt.skipped) attempt.skipped = skip.reason();
  } catch (const std::exception& error) {
    // An escaping exception that is not a `Failure` has no raising place; the
    // case's declaration is the most useful one to show.
    std::string message = std::string("the case raised an unexpected exception: ") + error.what() +
                          escaped_section(sections);
    print_notice(failure_notice(test.where, message));
    attempt.add_failure(std::move(message));
  } catch (...) {
    platform::end_thread_if_exiting();
    std::string message =
        "the case raised an exception that is not a failure" + escaped_section(sections);
    print_notice(failure_notice(test.where, message));
    attempt.add_failure(std::move(message));
  }
}

// Runs the body once per path through its sections (once when it has none).
Attempt call_case(const TestDescriptor& test, CaseMode mode) {
  Attempt attempt;
  SectionRuns sections;
  do {
    call_once(test, mode, sections, attempt);
  } while (sections.another_run());
  return attempt;
}

// Failed HARNESS_CHECKs fail the case at its end; their lines come first in
// its message, before a failure that ended it.
void fold_failed_checks(const CheckLog& checks, Attempt& attempt) {
  if (checks.failures.empty()) return;
  std::string message;
  if (checks.failures.size() == 1) {
    // Its notice already says where it stood.
    message = checks.failures.front().message;
  } else {
    message = std::to_string(checks.failures.size()) + " checks failed:";
    for (const CheckLog::Entry& entry : checks.failures) {
      message += "\n  " + entry.place() + ": ";
      // A check's context lines stay indented under it.
      for (char c : entry.message) {
        message += c;
        if (c == '\n') message += "  ";
      }
    }
  }
  if (attempt.failed) message += '\n' + attempt.message;
  attempt.failed = true;
  attempt.message = std::move(message);
}

// Applies the must-fail rule: such a case passes only by failing, with the
// expected text when one is given.
void judge(const TestDescriptor& test, const Attempt& attempt, CaseResult& result) {
  const MustFail& must_fail = test.must_fail;
  if (must_fail.mode == MustFail::Mode::No) {
    result.outcome = attempt.failed ? Outcome::Failed : Outcome::Passed;
    if (attempt.failed) result.message = attempt.message;
    return;
  }
  if (!attempt.failed) {
    result.outcome = Outcome::Failed;
    result.note = "test did not fail as expected";
  } else if (must_fail.mode == MustFail::Mode::YesWithText &&
             attempt.message.find(must_fail.expected) == std::string::npos) {
    result.outcome = Outcome::Failed;
    result.note = "the failure message did not contain the expected text\n";
    result.note += "  failure message: \"" + attempt.message + "\"\n";
    result.note += "    expected text: \"" + std::string(must_fail.expected) + "\"";
  } else {
    result.outcome = Outcome::Passed;
  }
  result.message = result.note;
}

}  // namespace

std::size_t threads_left_by_last_case() { return tl_threads_left; }

CaseResult thread_ended_result(const TestDescriptor& test, CaseOutput* output,
                               std::chrono::nanoseconds elapsed) {
  CaseResult result;
  result.test = &test;
  result.outcome = Outcome::Failed;
  result.message = "the case ended its own thread";
  const std::string notice =
      failure_notice(test.where, result.message);
  if (output != nullptr) {
    output->append(notice.data(), notice.size());
    result.captured = output->close();
  } else {
    print_notice(notice);
  }
  result.exec_time = elapsed;
  return result;
}

CaseResult cut_off_result(const TestDescriptor& test, const char* reason, std::string captured,
                          std::chrono::nanoseconds elapsed) {
  CaseResult result;
  result.test = &test;
  result.outcome = Outcome::Failed;
  result.message = std::string(reason) + " while the case ran";
  // The console report shows it after the output, as a must-fail case's.
  result.note = result.message;
  result.captured = std::move(captured);
  result.exec_time = elapsed;
  return result;
}

CaseResult lost_case_result(const TestDescriptor& test, std::string_view what, CaseResult so_far) {
  CaseResult result = std::move(so_far);
  result.test = &test;
  if (!is_failure(result.outcome)) {
    result.outcome = Outcome::Failed;
    result.message = "the case ";
    result.message += what;
  }
  result.captured += kLostCaseLine;
  result.captured += test.name;
  result.captured += "' ";
  result.captured += what;
  result.captured += '\n';
  return result;
}

CaseResult unanswered_case_result(const TestDescriptor& test) {
  CaseResult result;
  result.test = &test;
  result.outcome = Outcome::Failed;
  result.message = "its worker ended without answering";
  result.captured = std::string(kLostCaseLine) + std::string(test.name) + "': " + result.message + "\n";
  return result;
}

TimeThreshold threshold_for(const TimeThresholds& thresholds, TestKind kind) {
  switch (kind) {
    case TestKind::Integration: return thresholds.integration;
    case TestKind::Doc: return thresholds.doc;
    case TestKind::Unit:
    case TestKind::Unknown: break;
  }
  return thresholds.unit;
}

TimeClass classify_time(std::chrono::nanoseconds elapsed, const TimeThreshold& threshold) {
  if (elapsed >= std::chrono::milliseconds(threshold.critical_ms)) return TimeClass::Critical;
  if (elapsed >= std::chrono::milliseconds(threshold.warn_ms)) return TimeClass::Warn;
  return TimeClass::Normal;
}

CaseResult run_case(const TestDescriptor& test, CaseMode mode, const CaseRunSettings& settings) {
  std::shared_ptr<CaseOutput> output;
  // Capturing needs the standard streams routed by thread, which a run sets
  // up only while its cases run in its own process.
  std::optional<CaptureScope> routing;
  if (settings.capture) {
    routing.emplace();
    output = std::make_shared<CaseOutput>(test.name);
  }
  return run_case(test, mode, settings, output.get());
}

CaseResult run_case(const TestDescriptor& test, CaseMode mode, const CaseRunSettings& settings,
                    CaseOutput* output) {
  CaseResult result;
  result.test = &test;
  hand_case_to_new_threads();
  reset_standard_streams();
  Attempt attempt;
  auto start = std::chrono::steady_clock::now();
  CheckLog checks;
  checks.case_name = test.name;
  {
    SinkScope sink(output);
    CheckLogScope check_log(checks);
    // A set-up keeps checks of its own: its failure fails each case that
    // needs it alike, not only this one.
    const std::optional<std::string> unprepared = prepare_for(test);
    // A case run from inside another starts without the outer one's context.
    const detail::ContextFrame* outer_context = std::exchange(detail::context_top(), nullptr);
    if (unprepared) {
      print_notice(failure_notice(test.where, *unprepared));
      attempt.add_failure(*unprepared);
    } else {
      attempt = call_case(test, mode);
    }
    detail::context_top() = outer_context;
    // A captured case's writes are in its sink already; only the real
    // stream may hold some (and making this thread's `out()` costs more
    // than the rest of a trivial case).
    if (current_sink() == nullptr) out().flush();
  }
  const std::size_t threads_left = checks.close();
  tl_threads_left = threads_left;
  fold_failed_checks(checks, attempt);
  auto elapsed = std::chrono::steady_clock::now() - start;
  if (output) result.captured = output->close();

  judge(test, attempt, result);
  if (threads_left != 0) {
    // Not a failure: a pool that the first case needing it starts, and that
    // lives as long as the process, is a common and sound design.
    if (!result.note.empty()) result.note += '\n';
    result.note += "the case left " + std::to_string(threads_left) +
                   (threads_left == 1 ? " thread" : " threads") +
                   " running when it ended; what they print from then on is not part of its output";
  }
  // A skip is not a failure, but it does not hide one either.
  if (attempt.skipped && !attempt.failed) {
    result.outcome = Outcome::Ignored;
    result.message = *attempt.skipped;
    result.note.clear();
  }
  if (mode == CaseMode::Measure && result.outcome == Outcome::Passed) {
    // A benchmark that never handed anything to `iter` measured nothing: 0 ns.
    result.outcome = Outcome::Measured;
    if (attempt.bench) {
      result.bench_ns_per_iter = attempt.bench->ns_per_iter;
      result.bench_deviation_ns = attempt.bench->deviation;
    }
  }
  if (mode == CaseMode::Run) {
    // Always known, so that machine-readable reports carry it; the console
    // report shows it only when asked to.
    result.exec_time = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed);
  }
  if (settings.thresholds && mode == CaseMode::Run) {
    auto exec_time = *result.exec_time;
    result.time_class = classify_time(exec_time, threshold_for(*settings.thresholds, test.kind));
    if (settings.ensure_time && result.outcome == Outcome::Passed &&
        result.time_class == TimeClass::Critical) {
      result.outcome = Outcome::FailedTimeLimit;
    }
  }
  return result;
}

}  // namespace zarn::harness
