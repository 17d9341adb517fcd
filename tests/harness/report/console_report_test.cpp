// The pretty and terse console reports, compared as exact text on fixed
// results: the words, sections and summary a reader relies on.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"
#include "harness/report/console_style.hpp"
#include "harness/report/pretty_reporter.hpp"
#include "harness/report/terse_reporter.hpp"

namespace {

using zarn::harness::CaseResult;
using zarn::harness::ConsoleSettings;
using zarn::harness::Outcome;
using zarn::harness::RunCounts;
using zarn::harness::TestDescriptor;

// Gives the descriptors a function to point at; the cases below only hand finished results to
// reporters and never run it.
void no_op() {}

// Callers pass string literals, whose characters last for the whole program, so the name stays
// valid however the descriptor holds it.
TestDescriptor named(std::string_view name) {
  TestDescriptor test;
  test.name = name;
  test.function = &no_op;
  return test;
}

// The descriptors sit at namespace scope because a CaseResult keeps a pointer to its test, and the
// name is read through that pointer long after the result is built.
const TestDescriptor kAlpha = named("alpha");
const TestDescriptor kBeta = named("beta");
const TestDescriptor kGamma = named("gamma");
// A lambda called on the spot sets one more field while the object itself stays const. The pretty
// report adds " - must fail" to this name on its result line but lists it bare under failures.
const TestDescriptor kMustFail = [] {
  TestDescriptor test = named("rejects_garbage");
  test.must_fail = {zarn::harness::MustFail::Mode::Yes, {}};
  return test;
}();
const TestDescriptor kIgnoredWithReason = [] {
  TestDescriptor test = named("slow_roundtrip");
  test.ignore = true;
  test.ignore_message = "takes a minute";
  return test;
}();

// Stores the address of `test`, so the descriptor must outlive the result; a temporary would leave
// the pointer dangling.
CaseResult result(const TestDescriptor& test, Outcome outcome, std::string captured = {},
                  std::string note = {}) {
  CaseResult r;
  r.test = &test;
  r.outcome = outcome;
  r.captured = std::move(captured);
  r.note = std::move(note);
  // Copied from the member, since the parameter `note` has already been moved from.
  r.message = r.note;
  return r;
}

// The totals are given by hand, not worked out from the results, so a case has to keep the two in
// step. The fixed 20 ms is what the expected summaries print as "finished in 0.02s".
RunCounts counts(std::size_t passed, std::size_t failed, std::size_t ignored,
                 std::size_t filtered_out = 0) {
  RunCounts c;
  c.passed = passed;
  c.failed = failed;
  c.ignored = ignored;
  c.filtered_out = filtered_out;
  c.elapsed = std::chrono::milliseconds(20);
  return c;
}

// Feeds a whole run to `reporter` as the coordinating thread would, in
// finishing order, and returns what it wrote.
template <class R>
std::string report(ConsoleSettings settings, const std::vector<CaseResult>& results,
                   const RunCounts& totals, std::optional<std::uint64_t> seed = {}) {
  std::ostringstream out;
  R reporter(out, settings);
  reporter.run_started(results.size(), seed);
  for (const CaseResult& r : results) {
    reporter.case_started(*r.test);
    reporter.case_finished(r);
  }
  // The results go in a second time here because the sections after the result lines, with
  // captured output and sorted names, can only be written once every case is done.
  reporter.run_finished(totals, results);
  return out.str();
}

}  // namespace

HARNESS_CASE(pretty_run_with_failures_and_must_fail) {
  // The finishing order is deliberately not alphabetical: result lines keep it, while the closing
  // list reads beta, gamma, rejects_garbage. Beta failed without output, so it gets no stdout
  // section but is still listed, and alpha's output stays hidden because it passed.
  std::vector<CaseResult> results = {
      result(kGamma, Outcome::Failed, "gamma says hi\n\nthread 'gamma' (3) failed at x.cpp:1:2:\nboom\n"),
      result(kAlpha, Outcome::Passed, "alpha output\n"),
      result(kMustFail, Outcome::Failed, {}, "test did not fail as expected"),
      result(kBeta, Outcome::Failed),
      result(kIgnoredWithReason, Outcome::Ignored),
  };
  // The settings are, in order, colour, a single worker and showing the output of passing cases.
  // The counts 1 + 3 + 1 make up the five cases run; the 2 filtered out come on top and are not in
  // "running 5 tests".
  std::string text = report<zarn::harness::PrettyReporter>({false, true, false}, results, counts(1, 3, 1, 2));
  // The raw string opens with a line break, which stands for the blank line the report begins
  // with. Captured text is followed by an empty line of its own, a note is not, hence the single
  // blank line before the last "failures:".
  HARNESS_CHECK(text == R"(
running 5 tests
test gamma ... FAILED
test alpha ... ok
test rejects_garbage - must fail ... FAILED
test beta ... FAILED
test slow_roundtrip ... ignored, takes a minute

failures:

---- gamma stdout ----
gamma says hi

thread 'gamma' (3) failed at x.cpp:1:2:
boom

---- rejects_garbage stdout ----
note: test did not fail as expected

failures:
    beta
    gamma
    rejects_garbage

test result: FAILED. 1 passed; 3 failed; 1 ignored; 0 measured; 2 filtered out; finished in 0.02s

)");
}

HARNESS_CASE(pretty_show_output_time_limits_and_singular_test) {
  // One case: singular "test"; --show-output lists it under successes.
  std::vector<CaseResult> one = {result(kAlpha, Outcome::Passed, "alpha output\n")};
  // The seed appears in the heading only when one is passed; the other runs in these cases leave
  // it out.
  const std::string shown = report<zarn::harness::PrettyReporter>({false, false, true}, one, counts(1, 0, 0, 42),
                                                           std::uint64_t{7});
  HARNESS_CHECK(shown == R"(
running 1 test (shuffle seed: 7)
test alpha ... ok

successes:

---- alpha stdout ----
alpha output


successes:
    alpha

test result: ok. 1 passed; 0 failed; 0 ignored; 0 measured; 42 filtered out; finished in 0.02s

)");

  // A passing case that printed nothing still has its name listed; a
  // time-limit failure gets its own section and outcome words, with its time.
  CaseResult slow = result(kBeta, Outcome::FailedTimeLimit, "beta output\n");
  // 1234 ms must read <1.234s>.
  slow.exec_time = std::chrono::milliseconds(1234);
  slow.time_class = zarn::harness::TimeClass::Critical;
  CaseResult quick = result(kAlpha, Outcome::Passed);
  // 12345 microseconds are 0.012345 s, which three decimals cut to <0.012s>.
  quick.exec_time = std::chrono::microseconds(12345);
  std::vector<CaseResult> timed = {quick, slow};
  // The fourth setting turns on the times. Alpha has no output, so the first "successes:" heading
  // stands empty above the list of names.
  HARNESS_CHECK(report<zarn::harness::PrettyReporter>({false, false, true, true}, timed, counts(1, 1, 0)) == R"(
running 2 tests
test alpha ... ok <0.012s>
test beta ... FAILED (time limit exceeded) <1.234s>

successes:

successes:
    alpha

failures (time limit exceeded):

---- beta stdout ----
beta output


failures (time limit exceeded):
    beta

test result: FAILED. 1 passed; 1 failed; 0 ignored; 0 measured; 0 filtered out; finished in 0.02s

)");
}

// The closing "test: ..., ignore_message: ..." line appears when the ignored case is the only one;
// the five-case run above has the same ignored case and no such line. With nothing failed the
// result is ok, even though nothing passed.
HARNESS_CASE(pretty_lone_ignored_case_shows_its_message) {
  std::vector<CaseResult> results = {result(kIgnoredWithReason, Outcome::Ignored)};
  HARNESS_CHECK(report<zarn::harness::PrettyReporter>({false, true, false}, results, counts(0, 0, 1)) == R"(
running 1 test
test slow_roundtrip ... ignored, takes a minute

test result: ok. 0 passed; 0 failed; 1 ignored; 0 measured; 0 filtered out; finished in 0.02s

test: slow_roundtrip, ignore_message: takes a minute

)");
}

HARNESS_CASE(pretty_lines_with_one_or_several_workers) {
  // With one worker the line is begun when the case starts, so a reader sees
  // which case is running; with several it is written whole at the end.
  struct Row {
    bool serial;
    // What the stream holds between the start and the finish of the case.
    std::string_view after_start;
  };
  const Row rows[] = {{true, "test alpha ... "}, {false, ""}};
  for (const Row& row : rows) {
    // A fresh stream and reporter for each row, so the text compared starts empty. Without
    // run_started there is no heading either.
    std::ostringstream out;
    zarn::harness::PrettyReporter reporter(out, {false, row.serial, false});
    reporter.case_started(kAlpha);
    HARNESS_CAPTURE(row.serial);
    HARNESS_CHECK(out.str() == row.after_start);
    reporter.case_finished(result(kAlpha, Outcome::Passed));
    // Both ways must end in the same line: the serial reporter adds only "ok" to what it began,
    // the other writes all of it now.
    HARNESS_CHECK(out.str() == "test alpha ... ok\n");
  }
  std::ostringstream out;
  zarn::harness::PrettyReporter reporter(out, {false, false, false});
  // The 60 seconds are simply passed in, so no clock or waiting is involved.
  reporter.case_still_running(kBeta, 60);
  HARNESS_CHECK(out.str() == "test beta has been running for over 60 seconds\n");
}

HARNESS_CASE(colors_wrap_outcome_words_and_summary) {
  CaseResult warn = result(kAlpha, Outcome::Passed);
  warn.exec_time = std::chrono::milliseconds(70);
  // The class is set by hand next to the time; Warn is what the expected yellow around <0.070s>
  // goes with. The other two results carry no time, so none is printed for them although times are
  // on.
  warn.time_class = zarn::harness::TimeClass::Warn;
  std::vector<CaseResult> results = {warn, result(kBeta, Outcome::Failed),
                                     result(kIgnoredWithReason, Outcome::Ignored)};
  std::string text = report<zarn::harness::PrettyReporter>({true, false, false, true}, results, counts(1, 1, 1));
  // Code 32 is green, 31 red, 33 yellow and 0 resets. The space before the time lies inside the
  // coloured span, and the ignore message is coloured together with its word.
  const std::string_view parts[] = {
      "test alpha ... \x1b[32mok\x1b[0m\x1b[33m <0.070s>\x1b[0m\n",
      "test beta ... \x1b[31mFAILED\x1b[0m\n",
      "test slow_roundtrip ... \x1b[33mignored, takes a minute\x1b[0m\n",
      "test result: \x1b[31mFAILED\x1b[0m. 1 passed",
  };
  for (std::string_view part : parts) HARNESS_CHECK_CONTAINS(text, part);
  std::string passing = report<zarn::harness::PrettyReporter>({true, false, false},
                                                        {result(kAlpha, Outcome::Passed)}, counts(1, 0, 0));
  // A green ok in the summary.
  HARNESS_CHECK_CONTAINS(passing, "test result: \x1b[32mok\x1b[0m. ");
}

HARNESS_CASE(listings_in_both_formats) {
  // A benchmark differs from the named tests in having bench_function set and no function, and is
  // listed as "benchmark".
  TestDescriptor bench;
  bench.name = "bench_parse";
  bench.bench_function = [](zarn::harness::Bencher&) {};
  struct Row {
    std::vector<const TestDescriptor*> cases;
    std::size_t tests, benchmarks;
    std::string_view pretty, terse;
  };
  // The rows cover plural, singular and zero. With no cases the pretty listing drops the blank
  // line before its totals, and the terse one, which has no totals at all, writes nothing.
  const Row rows[] = {
      {{&kAlpha, &kBeta}, 2, 0, "alpha: test\nbeta: test\n\n2 tests, 0 benchmarks\n",
       "alpha: test\nbeta: test\n"},
      {{&kAlpha, &bench}, 1, 1, "alpha: test\nbench_parse: benchmark\n\n1 test, 1 benchmark\n",
       "alpha: test\nbench_parse: benchmark\n"},
      {{}, 0, 0, "0 tests, 0 benchmarks\n", ""},
  };
  for (const Row& row : rows) {
    std::ostringstream pretty_out;
    std::ostringstream terse_out;
    zarn::harness::PrettyReporter pretty(pretty_out, {});
    zarn::harness::TerseReporter terse(terse_out, {});
    for (const TestDescriptor* test : row.cases) {
      pretty.list_case(*test);
      terse.list_case(*test);
    }
    // The totals are handed over, not counted by list_case, so a row's numbers must match its
    // cases.
    pretty.list_finished(row.tests, row.benchmarks, 0);
    terse.list_finished(row.tests, row.benchmarks, 0);
    HARNESS_INFO("listing " << row.tests << " tests, " << row.benchmarks << " benchmarks");
    HARNESS_CHECK(pretty_out.str() == row.pretty);
    HARNESS_CHECK(terse_out.str() == row.terse);
  }
}

HARNESS_CASE(terse_lines_end_after_87_marks) {
  // 87 passes fill a line, which the progress mark ends; the 88th starts the next.
  std::vector<CaseResult> results(88, result(kAlpha, Outcome::Passed));
  // The sixth mark becomes an "i": 5 dots, the "i" and 81 dots make the 87 marks of the first
  // line, and the one dot left over follows " 87/88". That leaves 87 passes and one ignored for
  // the counts.
  results[5] = result(kIgnoredWithReason, Outcome::Ignored);
  std::string expected = "\nrunning 88 tests\n" + std::string(5, '.') + "i" + std::string(81, '.') +
                         " 87/88\n.\ntest result: ok. 87 passed; 0 failed; 1 ignored; 0 measured; "
                         "0 filtered out; finished in 0.02s\n\n";
  HARNESS_CHECK(report<zarn::harness::TerseReporter>({false, false, false}, results, counts(87, 0, 1)) == expected);
}

HARNESS_CASE(terse_failed_cases_get_their_own_line) {
  // A failure ends a line holding marks with the progress mark first; one at
  // the start of a line (or right after another failure) needs no mark.
  std::vector<CaseResult> results = {
      result(kBeta, Outcome::Failed),  result(kAlpha, Outcome::Passed),
      result(kAlpha, Outcome::Passed), result(kGamma, Outcome::Failed, "gamma output\n"),
      result(kMustFail, Outcome::FailedTimeLimit), result(kAlpha, Outcome::Passed),
  };
  // The progress mark counts finished cases, not marks on the line: gamma's failure ends a line of
  // two dots with " 3/6", since beta finished before them. A time-limit failure reads FAILED on
  // its line but has its own section, and the summary's 3 failed includes it.
  HARNESS_CHECK(report<zarn::harness::TerseReporter>({false, false, false}, results, counts(3, 3, 0)) == R"(
running 6 tests
beta --- FAILED
.. 3/6
gamma --- FAILED
rejects_garbage --- FAILED
.
failures:

---- gamma stdout ----
gamma output


failures:
    beta
    gamma

failures (time limit exceeded):

failures (time limit exceeded):
    rejects_garbage

test result: FAILED. 3 passed; 3 failed; 0 ignored; 0 measured; 0 filtered out; finished in 0.02s

)");
}

HARNESS_CASE(measured_benchmarks_show_their_time_per_iteration) {
  TestDescriptor bench;
  bench.name = "bench_parse";
  bench.bench_function = [](zarn::harness::Bencher&) {};
  CaseResult measured = result(bench, Outcome::Measured);
  // Both numbers are grouped in thousands: 1234567 reads 1,234,567 and 8901 reads 8,901.
  measured.bench_ns_per_iter = 1234567;
  measured.bench_deviation_ns = 8901;
  std::ostringstream out;
  zarn::harness::PrettyReporter reporter(out, {false, false, false});
  // No case_started comes first; with several workers the whole line is written at the finish.
  reporter.case_finished(measured);
  HARNESS_CHECK(out.str() == "test bench_parse ... bench:   1,234,567 ns/iter (+/- 8,901)\n");
}

// Times read in seconds with the asked number of decimals, rounded.
HARNESS_CASE(times_read_in_seconds) {
  struct Row {
    std::int64_t ns;
    int decimals;
    const char* text;
  };
  // Rounding goes to the nearest last decimal and may carry: 4999999 ns is 4.999999 ms and gives
  // 0.005s, and 999999999 ns becomes 1.000s. A whole day stays in seconds, and its nanoseconds
  // need the 64-bit field.
  constexpr Row kRows[] = {{0, 3, "0.000s"},          {1, 3, "0.000s"},           {4999999, 3, "0.005s"},
                           {1234567890, 2, "1.23s"},  {1239999999, 2, "1.24s"},   {999999999, 3, "1.000s"},
                           {86400000000000, 2, "86400.00s"}};
  for (const Row& row : kRows) {
    HARNESS_CHECK(zarn::harness::format_seconds(std::chrono::nanoseconds(row.ns), row.decimals) == row.text);
  }
}
