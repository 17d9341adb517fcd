// Running one case: how what a case does becomes its outcome, its message and
// its captured output (failure notice included), must-fail cases and time
// limits included.
#include <atomic>
#include <chrono>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>

#include "zarn/harness/bencher.hpp"
#include "harness/run/capture.hpp"
#include "harness/run/case_runner.hpp"
#include "harness/run/failure_notice.hpp"
#include "zarn/harness/check.hpp"
#include "zarn/harness/declare.hpp"
#include "zarn/harness/run_harness.hpp"

namespace {

using zarn::harness::CaseMode;
using zarn::harness::CaseResult;
using zarn::harness::Outcome;
using zarn::harness::TestDescriptor;

// Tests run_case by running small sample cases inside the cases of this program and inspecting the
// CaseResult each one gives. The functions at the top are bodies for the samples; the tests wrap
// them in descriptors, run them, and compare outcome, message, captured output, note and times.
// Further checks call the time classification and the benchmark summary directly, with fixed
// numbers. The table at the end lists the outer cases, and main passes it to the harness.
void prints_and_passes() {
  std::cout << "to stdout\n";
  std::cerr << "to stderr\n";
  zarn::harness::out() << "through out()\n";
}
// The line of the zarn::harness::fail call below, where its notice must point.
constexpr unsigned kBoomLine = __LINE__ + 3;
void fails_with_boom() {
  std::cout << "before the failure\n";
  zarn::harness::fail("boom: the value was 2");
}
void throws_standard_exception() { throw std::runtime_error("disk on fire"); }
// An int has no what(), so the result can't quote a message; the table below expects the words
// "not a failure" instead.
void throws_something_else() { throw 42; }

// Lets the checks compare outcomes as words, so that a mismatch can be read. The switch has no
// default, which lets a compiler warn when an enumerator is added without a name.
std::string_view outcome_name(Outcome outcome) {
  switch (outcome) {
    case Outcome::Passed: return "passed";
    case Outcome::Failed: return "failed";
    case Outcome::FailedTimeLimit: return "failed by time limit";
    case Outcome::Ignored: return "ignored";
    case Outcome::Measured: return "measured";
  }
  return "?";
}

// An empty `part` is found in every text, so a row with "" here checks nothing. The text is put in
// the context because a failed search alone would not show what was there.
void contains(std::string_view text, std::string_view part, std::string_view what) {
  zarn::harness::check(text.find(part) != std::string_view::npos,
                 std::string("text contains \"") + std::string(part) + "\"",
                 std::string(what) + "; text was:\n" + std::string(text));
}

void outcomes_of_cases_and_must_fail_cases() {
  struct Row {
    TestDescriptor test;
    Outcome outcome;
    std::string_view message;   // part of the result's message ("" when it must be empty)
    std::string_view captured;  // part of the captured output
    bool note;                  // a "did not fail as expected" style note is set
  };
  // The first row expects the output of std::cout, std::cerr and out() in one string, so it also
  // checks that the three share one capture in the order written. In the must-fail rows the
  // outcome is turned round: a failure passes unless the wanted text is missing from it, and a
  // clean return fails.
  const Row rows[] = {
      {zarn::harness::test("passes", &prints_and_passes), Outcome::Passed, "",
       "to stdout\nto stderr\nthrough out()\n", false},
      {zarn::harness::test("fails", &fails_with_boom), Outcome::Failed, "boom: the value was 2",
       "before the failure\n\nthread '", false},
      {zarn::harness::test("throws_standard", &throws_standard_exception), Outcome::Failed, "disk on fire",
       "disk on fire\n", false},
      {zarn::harness::test("throws_other", &throws_something_else), Outcome::Failed, "not a failure", "", false},
      {zarn::harness::must_fail("must_fail_and_fails", &fails_with_boom), Outcome::Passed, "",
       "boom: the value was 2\n", false},
      {zarn::harness::must_fail("must_fail_with_text", &fails_with_boom, "value was 2"), Outcome::Passed, "", "", false},
      {zarn::harness::must_fail("must_fail_but_passes", &prints_and_passes), Outcome::Failed,
       "test did not fail as expected", "to stdout\n", true},
      {zarn::harness::must_fail("must_fail_wrong_text", &fails_with_boom, "value was 3"), Outcome::Failed,
       "value was 3", "boom: the value was 2\n", true},
  };
  for (const Row& row : rows) {
    CaseResult result = zarn::harness::run_case(row.test, CaseMode::Run, {});
    std::string what(row.test.name);
    // Compares addresses, not names: the result refers to the caller's descriptor, which must
    // therefore outlive it.
    zarn::harness::check(result.test == &row.test, "result points at its case", what);
    zarn::harness::check_eq(outcome_name(result.outcome), outcome_name(row.outcome), what);
    // Emptiness needs an equality check, since contains would accept any message for an empty
    // part.
    if (row.message.empty()) {
      zarn::harness::check_eq(result.message, std::string_view(), what + ": message");
    } else {
      contains(result.message, row.message, what + ": message");
    }
    contains(result.captured, row.captured, what + ": captured");
    zarn::harness::check_eq(!result.note.empty(), row.note, what + ": note");
    // For a must-fail case that went wrong, the note and the message carry the same words.
    if (row.note) zarn::harness::check_eq(result.note, result.message, what + ": note and message");
  }
}

void failure_notice_names_thread_and_place() {
  TestDescriptor test = zarn::harness::test("fails", &fails_with_boom);
  CaseResult result = zarn::harness::run_case(test, CaseMode::Run, {});
  // The expected name is that of the outer case, not "fails": running the inner case leaves the
  // name of the current thread as it was.
  contains(result.captured, "thread 'failure_notice_names_thread_and_place' (", "thread name");
  // kBoomLine is computed as three lines below its own definition. Nothing may be inserted between
  // that definition and the fail call in fails_with_boom, not even a comment, or this check looks
  // for the wrong line.
  contains(result.captured, ") failed at tests/harness/run/case_runner_test.cpp:" + std::to_string(kBoomLine) + ":",
           "raising place");
  contains(result.captured, ":\nboom: the value was 2\n", "message after the place");

  // An exception without a place of its own is shown at the case's declaration.
  TestDescriptor throwing = zarn::harness::test("throws", &throws_standard_exception);
  result = zarn::harness::run_case(throwing, CaseMode::Run, {});
  contains(result.captured, "failed at tests/harness/run/case_runner_test.cpp:" + std::to_string(throwing.where.line),
           "declared place");
}

// A failed HARNESS_CHECK lets the body go on, while fail ends it, so one run gives three notices.
void fails_three_times() {
  HARNESS_CHECK(1 + 1 == 3);
  HARNESS_CHECK(2 + 2 == 5);
  zarn::harness::fail("and then gives up");
}

std::size_t occurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  // Moves on by one character after each match, so overlapping matches count: "aa" occurs twice in
  // "aaa".
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

void backtrace_hint_comes_once_per_failed_case() {
  // The hint tells the reader how to ask for backtraces, so the test first sets the request to
  // none instead of relying on how the program was started.
  zarn::harness::request_backtraces(zarn::harness::BacktraceRequest::None);
  const TestDescriptor test = zarn::harness::test("fails_three_times", &fails_three_times);
  // Twice: the hint is owed to each case that fails, not once per process.
  for (const char* run : {"first run", "second run"}) {
    const CaseResult result = zarn::harness::run_case(test, CaseMode::Run, {});
    zarn::harness::check_eq(occurrences(result.captured, "\nthread '"), std::size_t{3}, std::string(run) + ": notices");
    zarn::harness::check_eq(occurrences(result.captured, "note: set HARNESS_BACKTRACE=1"), std::size_t{1},
                      std::string(run) + ": hints; captured:\n" + result.captured);
    // With the first notice, where a reader starts.
    contains(result.captured, "1 + 1 == 3", std::string(run) + ": first notice");
    // If the hint were missing, find would give npos, the largest value, and the comparison would
    // fail as it should.
    zarn::harness::check(result.captured.find("note: set") < result.captured.find("2 + 2 == 5"), "hint before the second",
                   std::string(run) + "; captured:\n" + result.captured);
  }
}

void times_are_classed_and_limits_enforced() {
  auto sleeper = [] { std::this_thread::sleep_for(std::chrono::milliseconds(30)); };
  // The unary plus turns the lambda into a plain function pointer, which works only because it
  // captures nothing.
  static void (*sleep_fn)() = +sleeper;
  TestDescriptor test = zarn::harness::test("sleeps", sleep_fn);
  // The kind selects the threshold pair, so this makes the sample use the `integration` pair that
  // each row sets below.
  test.kind = zarn::harness::TestKind::Integration;
  struct Row {
    std::string_view what;
    zarn::harness::TimeThreshold integration;
    bool ensure;
    Outcome outcome;
    zarn::harness::TimeClass time_class;
  };
  // The body sleeps 30 ms. Against {5, 2000} that is past the warning limit but below the critical
  // one, and it passes even when limits are enforced. Against {5, 10} it is critical, and `ensure`
  // alone decides between passing and FailedTimeLimit. The high limits leave room for a slow
  // machine, since a sleep may last longer than asked.
  const Row rows[] = {
      {"far below", {1000, 2000}, true, Outcome::Passed, zarn::harness::TimeClass::Normal},
      {"over warn", {5, 2000}, true, Outcome::Passed, zarn::harness::TimeClass::Warn},
      {"over critical, reported only", {5, 10}, false, Outcome::Passed, zarn::harness::TimeClass::Critical},
      {"over critical, enforced", {5, 10}, true, Outcome::FailedTimeLimit, zarn::harness::TimeClass::Critical},
  };
  for (const Row& row : rows) {
    zarn::harness::CaseRunSettings settings;
    settings.thresholds = zarn::harness::TimeThresholds{};
    settings.thresholds->integration = row.integration;
    settings.ensure_time = row.ensure;
    CaseResult result = zarn::harness::run_case(test, CaseMode::Run, settings);
    zarn::harness::check_eq(outcome_name(result.outcome), outcome_name(row.outcome), row.what);
    zarn::harness::check(result.time_class == row.time_class, "time class", row.what);
    // sleep_for blocks for at least the time given, so the lower bound is firm; an upper bound
    // would depend on the machine's load.
    zarn::harness::check(result.exec_time && *result.exec_time >= std::chrono::milliseconds(30), "time kept", row.what);
  }
  // Without thresholds the time is still kept (machine-readable reports carry
  // it), but it is never classed as slow.
  CaseResult unclassed = zarn::harness::run_case(test, CaseMode::Run, {});
  zarn::harness::check(unclassed.exec_time && unclassed.time_class == zarn::harness::TimeClass::Normal,
                 "time kept without thresholds, unclassed");

  // The boundaries are inclusive, and unknown families use the unit thresholds.
  using std::chrono::milliseconds;
  zarn::harness::TimeThreshold threshold{50, 100};
  zarn::harness::check(zarn::harness::classify_time(milliseconds(49), threshold) == zarn::harness::TimeClass::Normal, "49 ms");
  zarn::harness::check(zarn::harness::classify_time(milliseconds(50), threshold) == zarn::harness::TimeClass::Warn, "50 ms");
  zarn::harness::check(zarn::harness::classify_time(milliseconds(100), threshold) == zarn::harness::TimeClass::Critical, "100 ms");
  // The largest thresholds the settings accept compare without wrapping.
  zarn::harness::TimeThreshold largest{9223372036854, 9223372036854};
  // In nanoseconds this threshold is 9223372036854000000, just under the signed 64-bit maximum of
  // 9223372036854775807; one more millisecond would not fit. A day is 86400000 ms, far below it,
  // so any other class would point to an overflow.
  zarn::harness::check(zarn::harness::classify_time(std::chrono::hours(24), largest) == zarn::harness::TimeClass::Normal,
                 "a day against the largest threshold");
  zarn::harness::TimeThresholds all{{1, 2}, {3, 4}, {5, 6}};
  // The three pairs all differ, so equality shows which one was picked.
  zarn::harness::check(zarn::harness::threshold_for(all, zarn::harness::TestKind::Unknown) == all.unit, "unknown uses unit");
  zarn::harness::check(zarn::harness::threshold_for(all, zarn::harness::TestKind::Doc) == all.doc, "doc");
}

// Lives at namespace scope because a benchmark body is a plain function pointer and can't capture
// a counter. It adds up across runs, so the test sets it to zero before each one.
std::atomic<int> g_bench_calls{0};
void counts_its_calls(zarn::harness::Bencher& bencher) {
  bencher.iter([] {
    g_bench_calls.fetch_add(1, std::memory_order_relaxed);
    return g_bench_calls.load(std::memory_order_relaxed);
  });
}

void benchmarks_run_once_or_are_measured() {
  TestDescriptor bench = zarn::harness::bench("counts_its_calls", &counts_its_calls);
  g_bench_calls = 0;
  CaseResult once = zarn::harness::run_case(bench, CaseMode::Run, {});
  zarn::harness::check_eq(outcome_name(once.outcome), outcome_name(Outcome::Passed), "run as a test");
  zarn::harness::check_eq(g_bench_calls.load(), 1, "run as a test calls the body once");

  g_bench_calls = 0;
  CaseResult measured = zarn::harness::run_case(bench, CaseMode::Measure, {});
  zarn::harness::check_eq(outcome_name(measured.outcome), outcome_name(Outcome::Measured), "measured");
  // How many calls a measurement takes may vary with the machine, so this is a loose lower bound,
  // enough to tell measuring from the single call above.
  zarn::harness::check(g_bench_calls.load() > 50, "measuring calls the body many times");

  // The samples are given out of order, so the summary can't rely on sorted input.
  zarn::harness::BenchSummary summary = zarn::harness::Bencher::summarize({100, 1, 5, 3, 4, 2, 1000, 6, 7, 8, 9, 10,
                                                               11, 12, 13, 14, 15, 16, 17, 18});
  // 20 samples: the lowest and highest (1 and 1000) are left out.
  zarn::harness::check_eq(summary.ns_per_iter, std::uint64_t{11}, "median of 10 and 11, rounded");
  // What remains is 2 to 18 and 100, 18 samples. The ninth and tenth are 10 and 11, whose mean of
  // 10.5 rounds up to 11, and the spread is 100 - 2 = 98.
  zarn::harness::check_eq(summary.deviation, std::uint64_t{98}, "spread");
}

// The names matter beyond the listing: failure_notice_names_thread_and_place looks for its own
// name in the captured notice, so renaming it here means changing that check as well.
constexpr zarn::harness::TestDescriptor tests[] = {
    zarn::harness::test("outcomes_of_cases_and_must_fail_cases", &outcomes_of_cases_and_must_fail_cases),
    zarn::harness::test("failure_notice_names_thread_and_place", &failure_notice_names_thread_and_place),
    zarn::harness::test("backtrace_hint_comes_once_per_failed_case", &backtrace_hint_comes_once_per_failed_case),
    zarn::harness::test("times_are_classed_and_limits_enforced", &times_are_classed_and_limits_enforced),
    zarn::harness::test("benchmarks_run_once_or_are_measured", &benchmarks_run_once_or_are_measured),
};

}  // namespace

// The harness reads the arguments, and its return value becomes the exit status of the program.
int main(int argc, char** argv) { return zarn::harness::main(argc, argv, tests); }
