// The suite executable's reports, compared as whole texts where the output is
// deterministic (one worker, run times masked): the plain run, filters and
// their counts, listing, terse form, benchmarks mode, shuffling, time
// reporting, colors and the log file.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "zarn/harness/case.hpp"
#include "zarn/harness/failure.hpp"
#include "tests/blackbox/blackbox.hpp"

namespace {

using blackbox::kSuiteNames;
using blackbox::kUnstable;
using blackbox::Program;

// Keeps the order of kSuiteNames, so the result can be compared directly with a one-worker report.
// The lambdas passed here capture nothing, which is what lets them convert to the plain function
// pointer.
std::vector<std::string_view> names_where(bool (*keep)(std::string_view)) {
  std::vector<std::string_view> names;
  for (std::string_view name : kSuiteNames)
    if (keep(name)) names.push_back(name);
  return names;
}

// The leading newline is part of the report. Only a count of 1 takes the singular, so an empty
// selection reads "running 0 tests".
std::string start_line(std::size_t count) {
  return "\nrunning " + std::to_string(count) + (count == 1 ? " test\n" : " tests\n");
}

// Fits passing runs only, because "ok" and "0 failed" are fixed. The `<T>` matches what mask_times
// puts in place of the run time, so the text must be compared with masked output. In the runs here
// the three counts add up to 43.
std::string summary(std::size_t passed, std::size_t ignored, std::size_t filtered_out) {
  return "\ntest result: ok. " + std::to_string(passed) + " passed; 0 failed; " + std::to_string(ignored) +
         " ignored; 0 measured; " + std::to_string(filtered_out) + " filtered out; finished in <T>s\n\n";
}

std::string case_lines(const std::vector<std::string_view>& names, std::string_view outcome) {
  std::string text;
  for (std::string_view name : names) text += "test " + std::string(name) + " ... " + std::string(outcome) + "\n";
  return text;
}

// Leaves the exit status to the caller, so runs expected to fail can go through here too.
test_support::ChildResult run_suite(std::vector<std::string> args,
                                    std::map<std::string, std::string> env = {}) {
  return blackbox::run({Program::Suite, std::move(args), std::move(env)});
}

// For runs that must succeed: status 0, the whole of stdout equal once times are masked, and
// nothing at all on stderr. Runs whose line order can vary or that end with 101 call run_suite and
// check the parts themselves.
void expect_run(const std::vector<std::string>& args, const std::string& expected,
                std::map<std::string, std::string> env = {}) {
  std::string what = "run with";
  for (const std::string& arg : args) what += " " + arg;
  test_support::ChildResult result = run_suite(args, env);
  blackbox::expect_status(result, 0, what);
  blackbox::expect_text(blackbox::mask_times(result.out), expected, what);
  blackbox::expect_text(result.err, "", what + " (stderr)");
}

}  // namespace

// With one worker the lines come in registry order and the output is fixed.
HARNESS_CASE(one_worker_run_is_golden) {
  expect_run({"--test-threads", "1"}, start_line(43) + case_lines(kSuiteNames, "ok") + summary(43, 0, 0));
  // The word parse_list is a substring of just one name, so 1 case runs and 43 - 1 = 42 are
  // filtered out.
  expect_run({"--test-threads=1", "parse_list"},
             "\nrunning 1 test\ntest parse_list ... ok\n" + summary(1, 0, 42));
}

// With several workers lines come in finishing order: the same lines, sorted.
HARNESS_CASE(parallel_run_reports_every_case_once) {
  // The empty argument list leaves the number of workers to the harness's default.
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"--test-threads", "4"}}) {
    test_support::ChildResult result = run_suite(args);
    blackbox::expect_status(result, 0, "parallel run");
    std::vector<std::string> lines = blackbox::lines_of(blackbox::mask_times(result.out));
    std::vector<std::string> expected =
        blackbox::lines_of(start_line(43) + case_lines(kSuiteNames, "ok") + summary(43, 0, 0));
    // Sorting keeps duplicates, so a case reported twice or not at all still makes the two lists
    // differ.
    std::sort(lines.begin(), lines.end());
    std::sort(expected.begin(), expected.end());
    if (lines != expected) zarn::harness::fail("parallel run: lines differ from the golden lines\n" + result.out);
  }
}

// Filters select by substring (any of them), --exact by equality, --skip drops;
// the counts add up to the registry's 43.
HARNESS_CASE(filters_select_and_count) {
  auto live = names_where([](std::string_view n) { return n.find("live") != std::string_view::npos; });
  // Pins the size of the computed list, since the literal counts below depend on it: 16 run and 43
  // - 16 = 27 are filtered out.
  if (live.size() != 16) zarn::harness::fail("the filter live should select 16 names, not " + std::to_string(live.size()));
  expect_run({"--test-threads", "1", "live"}, start_line(16) + case_lines(live, "ok") + summary(16, 0, 27));

  auto kept = names_where([](std::string_view n) {
    return n.find("live") == std::string_view::npos && n.find("poll") == std::string_view::npos;
  });
  // Repeated --skip words add up: a name holding either one is dropped. That removes 19 names, the
  // 16 with live and 3 more that hold only poll, and leaves 24.
  expect_run({"--test-threads", "1", "--skip", "live", "--skip", "poll"},
             start_line(24) + case_lines(kept, "ok") + summary(24, 0, 19));

  auto doctor_ring = std::vector<std::string_view>{"parse_doctor", "parse_doctor_fix", "parse_ring",
                                                    "parse_ring_without_from"};
  // A word after `--` is still a filter, and the two filters unite: each keeps two names, so 4 run
  // and 39 are filtered out.
  expect_run({"--test-threads", "1", "parse_doctor", "--", "parse_ring"},
             start_line(4) + case_lines(doctor_ring, "ok") + summary(4, 0, 39));

  // No name equals live, though 16 contain it. An empty selection is still a successful run with
  // status 0.
  expect_run({"--test-threads", "1", "--exact", "live"}, start_line(0) + summary(0, 0, 43));
  expect_run({"--test-threads", "1", "--exact", "parse_doctor"},
             start_line(1) + case_lines({"parse_doctor"}, "ok") + summary(1, 0, 42));
  // No case in the registry is marked ignored, so asking for ignored cases alone filters out all
  // 43.
  expect_run({"--ignored"}, start_line(0) + summary(0, 0, 43));
  // The trailing underscore of the filter leaves out plain parse_send, so three names remain.
  auto send = std::vector<std::string_view>{"parse_send_deferred", "parse_send_with_reply_to",
                                             "parse_send_without_from"};
  expect_run({"--test-threads", "1", "--include-ignored", "parse_send_"},
             start_line(3) + case_lines(send, "ok") + summary(3, 0, 40));
}

// --list prints the selection instead of running it; terse lists names only.
HARNESS_CASE(listing_is_golden) {
  std::string lines;
  for (std::string_view name : kSuiteNames) lines += std::string(name) + ": test\n";
  expect_run({"--list"}, lines + "\n43 tests, 0 benchmarks\n");
  // The terse listing has neither the blank line nor the totals.
  expect_run({"--list", "--format", "terse"}, lines);
  expect_run({"--list", "--exact", "parse_list"}, "parse_list: test\n\n1 test, 0 benchmarks\n");
  // With nothing listed, the blank line before the totals goes too.
  expect_run({"--list", "--exact", "nothing"}, "0 tests, 0 benchmarks\n");
}

// Terse form: one character per case; with --bench every case is ignored.
HARNESS_CASE(terse_and_bench_are_golden) {
  // The newline ending the row of dots takes the place of the summary's leading one, so no blank
  // line separates them.
  expect_run({"--test-threads", "1", "-q"}, start_line(43) + std::string(43, '.') + "\n" +
                                                summary(43, 0, 0).substr(1));
  expect_run({"--test-threads", "1", "--bench"}, start_line(43) + case_lines(kSuiteNames, "ignored") +
                                                     summary(0, 43, 0));
}

// The same seed gives the same order, another seed another; the seed is shown.
HARNESS_CASE(shuffle_is_deterministic_per_seed) {
  // One worker is needed here: with several, lines would come in finishing order and hide the
  // order the seed chose.
  auto order = [](std::vector<std::string> args, std::map<std::string, std::string> env) {
    args.insert(args.begin(), {"-Zunstable-options", "--test-threads", "1"});
    env.insert(kUnstable.begin(), kUnstable.end());
    test_support::ChildResult result = run_suite(args, env);
    blackbox::expect_status(result, 0, "shuffled run");
    return blackbox::mask_times(result.out);
  };
  std::string seven = order({"--shuffle-seed", "7"}, {});
  blackbox::expect_contains(seven, "\nrunning 43 tests (shuffle seed: 7)\n", "shuffle start line");
  blackbox::expect_text(order({"--shuffle-seed", "7"}, {}), seven, "same seed twice");
  // The whole text is compared, so the seed taken from the environment must also be shown in the
  // start line just as the option's is.
  blackbox::expect_text(order({"--shuffle"}, {{"HARNESS_SHUFFLE_SEED", "7"}}), seven, "seed from the environment");
  if (order({"--shuffle-seed", "8"}, {}) == seven) zarn::harness::fail("seeds 7 and 8 gave the same order");
  std::vector<std::string> lines = blackbox::lines_of(seven);
  std::vector<std::string> registry_order = blackbox::lines_of(case_lines(kSuiteNames, "ok"));
  std::vector<std::string> case_part(lines.begin() + 2, lines.begin() + 45);
  // Must come before the sort below, which puts the lines back in registry order.
  if (case_part == registry_order) zarn::harness::fail("seed 7 left the registry order unchanged");
  // registry_order itself is not sorted, so this comparison relies on kSuiteNames being in
  // alphabetical order.
  std::sort(case_part.begin(), case_part.end());
  if (case_part != registry_order) zarn::harness::fail("the shuffled run did not run every case once:\n" + seven);
}

// --report-time appends each case's time; --ensure-time fails cases at or over
// the critical threshold with their own outcome and section.
HARNESS_CASE(time_reporting_and_limits) {
  std::map<std::string, std::string> env = kUnstable;
  expect_run({"-Zunstable-options", "--report-time", "--test-threads", "1", "--exact", "parse_list"},
             "\nrunning 1 test\ntest parse_list ... ok <T>\n" + summary(1, 0, 42), env);

  // The pair is the warning and the critical time. With a critical time of 0 every duration is at
  // or over the limit, so the case fails however fast it runs.
  env["HARNESS_TIME_INTEGRATION"] = "0,0";
  test_support::ChildResult result =
      run_suite({"-Zunstable-options", "--ensure-time", "--test-threads", "1", "--exact", "parse_list"}, env);
  blackbox::expect_status(result, 101, "ensure-time with a zero limit");
  blackbox::expect_contains(result.out, "test parse_list ... FAILED (time limit exceeded)", "ensure-time");
  blackbox::expect_contains(result.out, "failures (time limit exceeded):", "ensure-time");
  blackbox::expect_contains(blackbox::mask_times(result.out),
                            "test result: FAILED. 0 passed; 1 failed; 0 ignored; 0 measured; 42 filtered out",
                            "ensure-time");
}

// Colors: always colors the outcome words, never and auto (on a pipe) do not.
HARNESS_CASE(colors_follow_the_choice) {
  test_support::ChildResult colored = run_suite({"--color", "always", "--test-threads", "1", "--exact", "parse_list"});
  blackbox::expect_status(colored, 0, "--color always");
  blackbox::expect_contains(colored.out, "\x1b[", "--color always");
  for (const char* choice : {"never", "auto"}) {
    test_support::ChildResult plain = run_suite({"--color", choice, "--exact", "parse_list"});
    if (plain.out.find('\x1b') != std::string::npos) zarn::harness::fail(std::string("--color ") + choice + " colored");
  }
}

// --logfile warns on stdout (no line end) and writes one line per case.
HARNESS_CASE(logfile_gets_one_line_per_case) {
  // The process id keeps test processes running at the same time from sharing a log file.
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("cli_parse_log_" + std::to_string(::getpid()) + ".txt");
  // The warning has no line end of its own; the newline that opens start_line finishes it. The
  // filter matches two names, which leaves 41 filtered out.
  expect_run({"--logfile", path.string(), "--test-threads", "1", "parse_setup"},
             "warning: `--logfile` is deprecated" + start_line(2) +
                 case_lines({"parse_setup", "parse_setup_with_mode"}, "ok") + summary(2, 0, 41));
  std::ifstream file(path);
  std::stringstream content;
  // If the file was never created, nothing is copied and the empty text fails the comparison
  // below.
  content << file.rdbuf();
  // Removed before the comparison, so a mismatch there does not leave the file behind.
  std::filesystem::remove(path);
  blackbox::expect_text(content.str(), "ok parse_setup\nok parse_setup_with_mode\n", "log file");
}
