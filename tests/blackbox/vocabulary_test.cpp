// Matchers, line diffs, statements that must exit or crash, and cases
// generated from values, as a user meets them: the fixture's cases
// (vocabulary_fixture.cpp) run as a child, and the whole report compared.
// Every row runs twice, in worker processes (the default) and in the
// harness's own process, and must report alike.
#include <regex>
#include <string>
#include <vector>

#include "zarn/harness/case.hpp"
#include "zarn/harness/failure.hpp"
#include "tests/blackbox/blackbox.hpp"

namespace {

// One way to start the fixture. expect_reports crosses each Mode with each Row, so an entry added
// to kModes doubles as one more run of every row in this file, held to the same expected text.
struct Mode {
  // Shown in brackets after the row's name when a run goes wrong, as in "word/ [in-process]".
  const char* name;
  // Put ahead of the row's own arguments; empty leaves the fixture in its default mode.
  std::vector<std::string> args;
};

// The order here is the order of the runs, and so of the entries in a failure text. The expected
// texts carry no trace of the mode, so an option that changes the report cannot be added here
// without splitting the rows.
const Mode kModes[] = {
    {"worker processes", {}},
    {"in-process", {"-Zunstable-options", "--force-run-in-process"}},
};

// What changes from one build or run to the next: the fixture's path and
// lines, thread numbers, times.
std::string mask(std::string text) {
  // The leading class stops at a blank, a newline or a quote, so only the directory part goes away
  // and the words before it stay. For example "failed at /b/vocabulary_fixture.cpp:41:3:" becomes
  // "failed at vocabulary_fixture.cpp:L:C:". Being static, both patterns are compiled once, at the
  // first call.
  static const std::regex source_place("[^ \n']*vocabulary_fixture\\.cpp:[0-9]+:[0-9]+:");
  // Tied to the closing quote of the thread's name and to "failed at", so that other numbers in
  // brackets, such as the one in size_is(4), are still compared as they are.
  static const std::regex thread_number("' \\([0-9]+\\) failed at");
  // The parameter is moved out and assigned again at once, so the two replacements below work on
  // the text with its times already masked.
  text = blackbox::mask_times(std::move(text));
  text = std::regex_replace(text, source_place, "vocabulary_fixture.cpp:L:C:");
  return std::regex_replace(text, thread_number, "' (N) failed at");
}

// One command line for the fixture and the report it must give. The texts hold totals over the
// whole fixture, such as "1 passed" beside "15 filtered out" for its 16 cases, so a case added to
// or removed from the fixture changes nearly every row.
struct Row {
  // Names the row in a failure text; it has no part in the run.
  const char* what;
  std::vector<std::string> args;  // after the mode's options
  // The rows expect 101 where a selected case fails, and 0 where the cases pass or are only
  // listed.
  int status;
  std::string out;  // the whole standard output, masked
};

// Runs every row in both modes; the failure names each run that went wrong.
void expect_reports(const std::vector<Row>& rows) {
  // Gathers the failures instead of letting the first one out, so that one bad run does not hide
  // the ones after it.
  std::string wrong;
  for (const Row& row : rows) {
    for (const Mode& mode : kModes) {
      // Made anew for each run, so that no arguments of an earlier row are left in it.
      test_support::ChildRun run;
      run.program = VOCABULARY_FIXTURE_EXE;
      // A copy, because the mode is const and serves the next rows too. The finished line for
      // "word/" in the second mode is: -Zunstable-options --force-run-in-process --test-threads 1
      // word/.
      run.args = mode.args;
      // One thread runs the cases one after another, which gives the lines of a report an order
      // that an exact comparison can rely on.
      run.args.insert(run.args.end(), {"--test-threads", "1"});
      run.args.insert(run.args.end(), row.args.begin(), row.args.end());
      run.env = blackbox::kUnstable;
      // This test may itself run under the harness or under a build tool that sets sharding and
      // filter variables. Passed on to the fixture, a shard setting could drop cases and change
      // the counts, and a HARNESS_ setting could change what a failure prints.
      run.unset_prefixes = {"HARNESS_", "TEST_TOTAL_SHARDS", "TEST_SHARD_", "XML_OUTPUT_FILE", "TESTBRIDGE_"};
      // For one child, not for the table: three rows in two modes make six children, each with its
      // own limit.
      run.time_limit_seconds = 60;
      const std::string what = std::string(row.what) + " [" + mode.name + "]";
      try {
        // Inside the try, so that a Failure from starting or awaiting the child is collected like
        // one from the comparisons.
        const test_support::ChildResult result = test_support::run_child(run);
        // The status comes first: a Failure thrown here skips the comparison of the text, and the
        // run adds one entry instead of two.
        blackbox::expect_status(result, row.status, what);
        // Only the child's output is masked; the row's text is written with L, C, N and <T>
        // already in place.
        blackbox::expect_text(mask(result.out), row.out, what);
      } catch (const zarn::harness::Failure& failure) {
        // Only harness failures are collected. An exception of another type leaves the loop and
        // ends the case at once.
        wrong += "\n=== " + failure.message() + '\n';
      }
    }
  }
  // Reached after the last run, so the single failure raised here carries every collected entry.
  if (!wrong.empty()) zarn::harness::fail("runs went wrong:" + wrong);
}

}  // namespace

// A failed matcher check says what was expected and what was found, and the
// case goes on after CHECK_THAT and ends at REQUIRE_THAT.
HARNESS_CASE(matchers_say_what_they_expected_and_found) {
  // In the second row six failed checks and the line printed after them show that the case went
  // on; the third row has one failure. The note on HARNESS_BACKTRACE comes with the first failure
  // of a case only. Two values are worth knowing: the second 5 in the unordered match finds no
  // partner in {2, 3, 5, 7}, and 0.1 + 0.2 is about 5.6e-17 away from 0.3 as a double, which is
  // more than the 1e-17 allowed.
  expect_reports({
      {"--exact matchers_pass", {"--exact", "matchers_pass"}, 0,
       R"--(
running 1 test
test matchers_pass ... ok

test result: ok. 1 passed; 0 failed; 0 ignored; 0 measured; 15 filtered out; finished in <T>s

)--"},
      {"--exact matchers_fail_and_go_on", {"--exact", "matchers_fail_and_go_on"}, 101,
       R"--(
running 1 test
test matchers_fail_and_go_on ... FAILED

failures:

---- matchers_fail_and_go_on stdout ----

thread 'matchers_fail_and_go_on' (N) failed at vocabulary_fixture.cpp:L:C:
HARNESS_CHECK_THAT(name, starts_with("tmp_")) failed
  expected: starts with "tmp_"
  found: "var_report.txt"
note: set HARNESS_BACKTRACE=1 to print the stack of each failure

thread 'matchers_fail_and_go_on' (N) failed at vocabulary_fixture.cpp:L:C:
HARNESS_CHECK_THAT(name, matches_regex("[a-z]+")) failed
  expected: matches the regular expression "[a-z]+"
  found: "var_report.txt"

thread 'matchers_fail_and_go_on' (N) failed at vocabulary_fixture.cpp:L:C:
HARNESS_CHECK_THAT(kPrimes, unordered_elements_are(2, 3, 5, 5)) failed
  expected: has elements, in any order: [equals 2, equals 3, equals 5, equals 5]
  found: {2, 3, 5, 7}

thread 'matchers_fail_and_go_on' (N) failed at vocabulary_fixture.cpp:L:C:
HARNESS_CHECK_THAT(kPrimes, each(IsEven{})) failed
  expected: each element is even
  found: {2, 3, 5, 7}

thread 'matchers_fail_and_go_on' (N) failed at vocabulary_fixture.cpp:L:C:
HARNESS_CHECK_THAT(kPrimes, all_of(size_is(4), not_(contains(7)))) failed
  expected: (has size 4) and (not (contains an element that equals 7))
  found: {2, 3, 5, 7}

thread 'matchers_fail_and_go_on' (N) failed at vocabulary_fixture.cpp:L:C:
HARNESS_CHECK_THAT(0.1 + 0.2, near(0.3, 1e-17)) failed
  expected: is within 1e-17 of 0.3
  found: 0.30000000000000004
went on after the failed checks


failures:
    matchers_fail_and_go_on

test result: FAILED. 0 passed; 1 failed; 0 ignored; 0 measured; 15 filtered out; finished in <T>s

)--"},
      {"--exact matchers_require_stops", {"--exact", "matchers_require_stops"}, 101,
       R"--(
running 1 test
test matchers_require_stops ... FAILED

failures:

---- matchers_require_stops stdout ----

thread 'matchers_require_stops' (N) failed at vocabulary_fixture.cpp:L:C:
HARNESS_REQUIRE_THAT(std::vector<std::string>{}, contains("x")) failed
  expected: contains an element that equals "x"
  found: {}
note: set HARNESS_BACKTRACE=1 to print the stack of each failure


failures:
    matchers_require_stops

test result: FAILED. 0 passed; 1 failed; 0 ignored; 0 measured; 15 filtered out; finished in <T>s

)--"},
  });
}

// Texts on several lines, or longer than a line, get a line diff with the
// first difference marked; short ones show as they always have.
HARNESS_CASE(long_and_multi_line_texts_show_a_line_diff) {
  expect_reports({
      {"--exact diff_of_lines", {"--exact", "diff_of_lines"}, 101,
       R"--(
running 1 test
test diff_of_lines ... FAILED

failures:

---- diff_of_lines stdout ----

thread 'diff_of_lines' (N) failed at vocabulary_fixture.cpp:L:C:
HARNESS_CHECK(report == expected) failed: "row 1\nrow 2\nrow 3\nrow 4\nrow 5\nrow 6\nrow 7\nrow 8\nrow 9\nrow 10\nrow 11\nrow 12\n" == "row 1\nrow 2\nrow 3\nrow 4\nrow 5\nrow 6\nrow 7\nrow 8\nrow nine\nrow 10\nrow 11\nrow 12\n"
  line diff (- left, + right), first difference at line 9:
    ... 5 lines the same
     row 6
     row 7
     row 8
    -row 9
    +row nine
         ^
     row 10
     row 11
     row 12
note: set HARNESS_BACKTRACE=1 to print the stack of each failure


failures:
    diff_of_lines

test result: FAILED. 0 passed; 1 failed; 0 ignored; 0 measured; 15 filtered out; finished in <T>s

)--"},
      {"--exact diff_of_a_long_line", {"--exact", "diff_of_a_long_line"}, 101,
       R"--(
running 1 test
test diff_of_a_long_line ... FAILED

failures:

---- diff_of_a_long_line stdout ----

thread 'diff_of_a_long_line' (N) failed at vocabulary_fixture.cpp:L:C:
values differ
  actual: "==========================================================================================|a"
expected: "==========================================================================================|b"
  line diff (- actual, + expected), first difference at line 1:
    -==========================================================================================|a
    +==========================================================================================|b
                                                                                                ^
note: set HARNESS_BACKTRACE=1 to print the stack of each failure


failures:
    diff_of_a_long_line

test result: FAILED. 0 passed; 1 failed; 0 ignored; 0 measured; 15 filtered out; finished in <T>s

)--"},
      {"--exact no_diff_for_short_text", {"--exact", "no_diff_for_short_text"}, 101,
       R"--(
running 1 test
test no_diff_for_short_text ... FAILED

failures:

---- no_diff_for_short_text stdout ----

thread 'no_diff_for_short_text' (N) failed at vocabulary_fixture.cpp:L:C:
HARNESS_CHECK(word == "cap") failed: "cat" == "cap"
note: set HARNESS_BACKTRACE=1 to print the stack of each failure


failures:
    no_diff_for_short_text

test result: FAILED. 0 passed; 1 failed; 0 ignored; 0 measured; 15 filtered out; finished in <T>s

)--"},
  });
}

// A statement run apart may exit or crash as expected; otherwise the failure
// says how it ended and what it wrote, and REQUIRE ends the case.
HARNESS_CASE(statements_that_must_exit_or_crash) {
  // The four failures of the second row differ in how the statement ended: with another status, by
  // returning, with status 0 where a crash was wanted, and by throwing. Returning does not count
  // as exit status 0, and an exception does not count as a crash. What the statement wrote to
  // either stream is shown line by line after a bar, or as "none".
  expect_reports({
      {"--exact exits_and_crashes_as_expected", {"--exact", "exits_and_crashes_as_expected"}, 0,
       R"--(
running 1 test
test exits_and_crashes_as_expected ... ok

test result: ok. 1 passed; 0 failed; 0 ignored; 0 measured; 15 filtered out; finished in <T>s

)--"},
      {"--exact exits_otherwise", {"--exact", "exits_otherwise"}, 101,
       R"--(
running 1 test
test exits_otherwise ... FAILED

failures:

---- exits_otherwise stdout ----

thread 'exits_otherwise' (N) failed at vocabulary_fixture.cpp:L:C:
HARNESS_CHECK_EXITS(std::cout << "leaving\n"; std::fprintf(stderr, "with 2\n"); std::exit(2), 3) failed: expected exit status 3, it ended with exit status 2
  its output:
  | leaving
  | with 2
note: set HARNESS_BACKTRACE=1 to print the stack of each failure

thread 'exits_otherwise' (N) failed at vocabulary_fixture.cpp:L:C:
HARNESS_CHECK_EXITS(std::cout << "no exit here", 0) failed: expected exit status 0, it returned
  its output:
  | no exit here

thread 'exits_otherwise' (N) failed at vocabulary_fixture.cpp:L:C:
HARNESS_CHECK_CRASHES(std::exit(0)) failed: expected a crash, it ended with exit status 0
  its output: none

thread 'exits_otherwise' (N) failed at vocabulary_fixture.cpp:L:C:
HARNESS_CHECK_CRASHES(throw std::runtime_error("no crash")) failed: expected a crash, it threw std::runtime_error, what(): "no crash"
  its output: none


failures:
    exits_otherwise

test result: FAILED. 0 passed; 1 failed; 0 ignored; 0 measured; 15 filtered out; finished in <T>s

)--"},
      {"--exact require_crashes_stops", {"--exact", "require_crashes_stops"}, 101,
       R"--(
running 1 test
test require_crashes_stops ... FAILED

failures:

---- require_crashes_stops stdout ----

thread 'require_crashes_stops' (N) failed at vocabulary_fixture.cpp:L:C:
HARNESS_REQUIRE_CRASHES(static_cast<void>(0)) failed: expected a crash, it returned
  its output: none
note: set HARNESS_BACKTRACE=1 to print the stack of each failure


failures:
    require_crashes_stops

test result: FAILED. 0 passed; 1 failed; 0 ignored; 0 measured; 15 filtered out; finished in <T>s

)--"},
  });
}

// Each value is a case of its own, named after the value or, where a value
// has no short printable form, after its position; listed and selected by
// name like any other.
HARNESS_CASE(cases_generated_from_values) {
  // The list is in text order, not in the order of the numbers, so square_below_100/11 stands
  // before square_below_100/3. Without --exact, "word/" selects by part of the name and leaves 14
  // of 16 cases out. The case for 11 is the one that fails, as 11 * 11 is 121.
  expect_reports({
      {"--list", {"--list"}, 0,
       R"--(diff_of_a_long_line: test
diff_of_lines: test
exits_and_crashes_as_expected: test
exits_otherwise: test
matchers_fail_and_go_on: test
matchers_pass: test
matchers_require_stops: test
no_diff_for_short_text: test
phrase/0: test
phrase/1: test
require_crashes_stops: test
square_below_100/0: test
square_below_100/11: test
square_below_100/3: test
word/alpha: test
word/beta: test

16 tests, 0 benchmarks
)--"},
      {"--exact square_below_100/11", {"--exact", "square_below_100/11"}, 101,
       R"--(
running 1 test
test square_below_100/11 ... FAILED

failures:

---- square_below_100/11 stdout ----

thread 'square_below_100/11' (N) failed at vocabulary_fixture.cpp:L:C:
HARNESS_CHECK(n * n < 100) failed: 121 < 100
note: set HARNESS_BACKTRACE=1 to print the stack of each failure


failures:
    square_below_100/11

test result: FAILED. 0 passed; 1 failed; 0 ignored; 0 measured; 15 filtered out; finished in <T>s

)--"},
      {"word/", {"word/"}, 0,
       R"--(
running 2 tests
test word/alpha ... ok
test word/beta ... ok

test result: ok. 2 passed; 0 failed; 0 ignored; 0 measured; 14 filtered out; finished in <T>s

)--"},
      {"--exact phrase/0 phrase/1", {"--exact", "phrase/0", "phrase/1"}, 0,
       R"--(
running 2 tests
test phrase/0 ... ok
test phrase/1 ... ok

test result: ok. 2 passed; 0 failed; 0 ignored; 0 measured; 14 filtered out; finished in <T>s

)--"},
  });
}
