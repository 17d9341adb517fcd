// The harness run as a user meets it, on a fixture registry with known outcomes:
// failures and their sections, must-fail cases, ignored cases, output capture,
// fail-fast, write errors on the standard output, and a case that ends the
// process at once.
#include <string>
#include <vector>

#include "zarn/harness/case.hpp"
#include "zarn/harness/failure.hpp"
#include "tests/blackbox/blackbox.hpp"

namespace {

using blackbox::kUnstable;
using blackbox::Program;
using test_support::StdoutMode;

test_support::ChildResult run_fixture(std::vector<std::string> args, std::map<std::string, std::string> env = {}) {
  return blackbox::run({Program::Fixture, std::move(args), std::move(env)});
}

void expect_absent(std::string_view text, std::string_view part, std::string_view what) {
  if (text.find(part) == std::string_view::npos) return;
  zarn::harness::fail(std::string(what) + ": did not expect to find\n  " + std::string(part) + "\nin\n" + std::string(text));
}

}  // namespace

// Failed cases show up as FAILED, with their captured output and notice in the
// failures section, and turn the exit status to 101.
HARNESS_CASE(failures_are_reported_with_their_output) {
  test_support::ChildResult result = run_fixture({"--test-threads", "1"});
  blackbox::expect_status(result, 101, "fixture run");
  std::string out = blackbox::mask_times(result.out);
  const char* parts[] = {
      "\nrunning 7 tests\n",
      "test fails_plainly ... FAILED\n",
      "test fails_with_odd_output ... FAILED\n",
      "test ignored_with_reason ... ignored, needs a network\n",
      "test must_fail_and_does - must fail ... ok\n",
      "test must_fail_but_passes - must fail ... FAILED\n",
      "test prints_and_passes ... ok\n",
      "test terminates_process ... ignored, ends the process\n",
      "\nfailures:\n\n---- fails_plainly stdout ----\n",
      "'fails_plainly'",
      "expected 1, got 2\n",
      "---- fails_with_odd_output stdout ----\nquote \" backslash",
      "---- must_fail_but_passes stdout ----\n",
      "note: ",
      "\nfailures:\n    fails_plainly\n    fails_with_odd_output\n    must_fail_but_passes\n",
      "\ntest result: FAILED. 2 passed; 3 failed; 2 ignored; 0 measured; 0 filtered out; finished in <T>s\n\n",
  };
  for (const char* part : parts) blackbox::expect_contains(out, part, "fixture run");
  // A passing case's output stays hidden unless asked for.
  expect_absent(out, "hello from a passing case", "fixture run");
  // The notice names the place the failure was raised.
  blackbox::expect_contains(out, "tests/blackbox/fixture_main.cpp:", "fixture run");
}

// --show-output adds the passing cases' output under "successes:".
HARNESS_CASE(show_output_lists_successes) {
  test_support::ChildResult result = run_fixture({"--test-threads", "1", "--show-output", "prints_and_passes"});
  blackbox::expect_status(result, 0, "--show-output");
  blackbox::expect_text(blackbox::mask_times(result.out),
                        "\nrunning 1 test\ntest prints_and_passes ... ok\n\nsuccesses:\n\n"
                        "---- prints_and_passes stdout ----\nhello from a passing case\n\n\nsuccesses:\n"
                        "    prints_and_passes\n\ntest result: ok. 1 passed; 0 failed; 0 ignored; 0 measured; "
                        "6 filtered out; finished in <T>s\n\n",
                        "--show-output");
}

// Without capture a case prints straight through, from the flag or the setting.
HARNESS_CASE(capture_can_be_turned_off) {
  struct Row {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    bool captured;
  };
  const std::vector<Row> rows = {
      {{"--no-capture"}, {}, false},
      {{"--nocapture"}, {}, false},
      {{}, {{"HARNESS_NOCAPTURE", "1"}}, false},
      {{}, {{"HARNESS_NOCAPTURE", ""}}, false},
      {{}, {{"HARNESS_NOCAPTURE", "0"}}, true},
  };
  for (const Row& row : rows) {
    std::vector<std::string> args = row.args;
    args.insert(args.end(), {"--test-threads", "1", "--exact", "prints_and_passes"});
    test_support::ChildResult result = run_fixture(args, row.env);
    blackbox::expect_status(result, 0, "capture row");
    bool printed = result.out.find("hello from a passing case") != std::string::npos;
    if (printed == row.captured) zarn::harness::fail(std::string("capture row: output was ") + (printed ? "" : "not ") +
                                               "printed through\n" + result.out);
  }
}

// Must-fail cases can be left out; --fail-fast stops after the first failure.
HARNESS_CASE(run_control_options) {
  test_support::ChildResult result = run_fixture({"-Zunstable-options", "--exclude-must-fail", "--test-threads", "1"},
                                                 kUnstable);
  blackbox::expect_contains(blackbox::mask_times(result.out),
                            "test result: FAILED. 1 passed; 2 failed; 2 ignored; 0 measured; 2 filtered out",
                            "--exclude-must-fail");
  result = run_fixture({"-Zunstable-options", "--fail-fast", "--test-threads", "1"}, kUnstable);
  blackbox::expect_status(result, 101, "--fail-fast");
  std::string out = blackbox::mask_times(result.out);
  blackbox::expect_contains(out, "test fails_plainly ... FAILED\n", "--fail-fast");
  expect_absent(out, "test prints_and_passes", "--fail-fast");
  blackbox::expect_contains(out, " 1 failed;", "--fail-fast");
}

// A write error on the standard output is an error of the run: status 101 and
// a line on the error stream, whether the pipe is broken or stdout is closed.
HARNESS_CASE(write_errors_end_with_status_101) {
  for (StdoutMode mode : {StdoutMode::BrokenPipe, StdoutMode::Closed}) {
    const char* what = mode == StdoutMode::Closed ? "stdout closed" : "broken pipe";
    test_support::ChildResult result = blackbox::run({Program::Suite, {}, {}, mode});
    blackbox::expect_status(result, 101, what);
    if (result.err.empty()) zarn::harness::fail(std::string(what) + ": nothing on the error stream");
    result = blackbox::run({Program::Suite, {"--list"}, {}, mode});
    blackbox::expect_status(result, 101, std::string(what) + " while listing");
    blackbox::expect_contains(result.err, "error: io error when listing tests: ", what);
  }
}

// A case that ends the process at once still gets its captured output written.
HARNESS_CASE(terminate_flushes_captured_output) {
  test_support::ChildResult result = run_fixture({"--ignored", "--exact", "terminates_process"});
  if (result.exit_status == 0) zarn::harness::fail("a terminated process reported success");
  blackbox::expect_contains(result.out, "last words before terminate", "terminate");
}
