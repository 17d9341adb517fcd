// A whole run in this process, through the same phases as the executable's:
// the report a reader sees, the exit status, listing, settings read at run
// time, and write errors — without ending the process.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <streambuf>
#include <string>

#include "zarn/harness/check.hpp"
#include "zarn/harness/declare.hpp"
#include "zarn/harness/exit_status.hpp"
#include "harness/run/run.hpp"
#include "zarn/harness/run_harness.hpp"

namespace {

using zarn::harness::Options;

// The one case here that prints, so its text shows whether captured output of a passing case is
// hidden or, with show_output, reported.
void alpha_passes() { std::cout << "alpha output\n"; }
void beta_fails() { zarn::harness::fail("beta broke"); }
// Returning normally is what makes this one fail, because the registry marks it as a case that
// must fail.
void gamma_returns() {}
void delta_never_runs() { zarn::harness::fail("ignored cases do not run"); }

// The expected texts below are built on these four cases: run in full they give 1 passed, 2 failed
// and 1 ignored. Adding, renaming or re-marking a case changes the counts, the filtered-out
// numbers, the listing and the log file's line count. The table is separate from the one given to
// main, so beta_fails failing here does not fail this program.
constexpr zarn::harness::TestDescriptor kRegistry[] = {
    zarn::harness::test("alpha_passes", &alpha_passes),
    zarn::harness::test("beta_fails", &beta_fails),
    zarn::harness::ignored("delta_ignored", &delta_never_runs, "not today"),
    zarn::harness::must_fail("gamma_must_fail", &gamma_returns),
};

struct Run {
  // No run has ended yet; the value is replaced by what run_with_options returns.
  int status = -1;
  std::string out;
  std::string err;
};

// A stream buffer that refuses every write, like a closed standard output.
class RefusingBuffer : public std::streambuf {
 protected:
  // Returning end-of-file tells the stream that the character was not taken, which makes the
  // stream set its bad state.
  int_type overflow(int_type) override { return traits_type::eof(); }
  // Zero characters accepted is fewer than were asked for, so writes of whole strings fail as well
  // as single characters.
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

// Runs kRegistry once with the given options and gathers status and both streams as text. With
// refusing_output the report goes to a stream that fails, so the returned out stays empty, while
// err is still gathered.
Run run(const Options& options, std::map<std::string, std::string> settings = {},
        bool refusing_output = false) {
  std::ostringstream out;
  std::ostringstream err;
  // Declared before the stream that points at it, so it is destroyed after that stream.
  RefusingBuffer refusing;
  std::ostream refused(&refusing);
  // Stands in for the process environment: a name missing from the map reads as unset, whatever
  // the real environment holds, which keeps the results the same on every machine.
  zarn::harness::Environment env = [settings](std::string_view name) -> std::optional<std::string> {
    auto found = settings.find(std::string(name));
    if (found == settings.end()) return std::nullopt;
    return found->second;
  };
  zarn::harness::RunContext context{refusing_output ? refused : out, err, env};
  Run result;
  result.status = zarn::harness::run_with_options(options, kRegistry, context);
  result.out = out.str();
  result.err = err.str();
  return result;
}

// An explicit worker count also keeps HARNESS_TEST_THREADS from being read, as the bad-setting
// test below relies on.
Options with_threads(std::size_t workers) {
  Options options;
  options.test_threads = workers;
  return options;
}

// Searches anywhere in the text and prints the whole text on failure, since a missing part alone
// would not show what was written instead.
void contains(std::string_view text, std::string_view part, std::string_view what) {
  zarn::harness::check(text.find(part) != std::string_view::npos,
                 std::string("text contains \"") + std::string(part) + "\"",
                 std::string(what) + "; text was:\n" + std::string(text));
}

void failing_cases_are_reported_and_fail_the_run() {
  for (std::size_t workers : {1, 3}) {
    Run result = run(with_threads(workers));
    std::string what = std::to_string(workers) + " workers";
    zarn::harness::check_eq(result.status, zarn::harness::kExitFailure, what);
    // The texts are cut around what varies between runs: the number after the thread's name, the
    // line number after the file name and the time taken. The file's path is part of the expected
    // text, so moving this file means changing it.
    const std::string_view parts[] = {
        "\nrunning 4 tests\n",
        "test alpha_passes ... ok\n",
        "test beta_fails ... FAILED\n",
        "test delta_ignored ... ignored, not today\n",
        "test gamma_must_fail - must fail ... FAILED\n",
        "\nfailures:\n\n---- ",  // blocks in finishing order, which varies with several workers
        "---- beta_fails stdout ----\n\nthread 'beta_fails' (",
        ") failed at tests/harness/run/run_test.cpp:",
        ":\nbeta broke\n",
        "---- gamma_must_fail stdout ----\nnote: test did not fail as expected\n",
        "\nfailures:\n    beta_fails\n    gamma_must_fail\n\n",
        "test result: FAILED. 1 passed; 2 failed; 1 ignored; 0 measured; 0 filtered out; finished in ",
    };
    // Each part is looked for from the start of the report, so this proves presence, not the order
    // of the parts.
    for (std::string_view part : parts) contains(result.out, part, what);
    // Passing output stays out of the report without --show-output.
    zarn::harness::check(result.out.find("alpha output") == std::string::npos, "passing output hidden", what);
    zarn::harness::check_eq(result.err, std::string_view(), what + ": error stream");
  }
}

void selected_passing_cases_give_status_zero() {
  struct Row {
    std::string_view what;
    Options options;
    std::string_view expected;  // part of the report
  };
  // One worker makes the cases finish in registry order, which the expected texts spanning several
  // lines need.
  auto with = [](auto change) {
    Options options = with_threads(1);
    change(options);
    return options;
  };
  // Every row must avoid running the two failing cases. The filter "alpha" keeps 1 of 4 and leaves
  // 3 filtered out; with exact it equals no whole name, so 0 run and 4 are filtered out. The bench
  // row selects all four but runs none, so beta_fails cannot spoil the status.
  const Row rows[] = {
      {"filter", with([](Options& o) { o.filters = {"alpha"}; }),
       "\nrunning 1 test\ntest alpha_passes ... ok\n\ntest result: ok. 1 passed; 0 failed; 0 ignored; "
       "0 measured; 3 filtered out; finished in "},
      {"nothing selected", with([](Options& o) { o.filters = {"alpha"}; o.exact = true; }),
       "\nrunning 0 tests\n\ntest result: ok. 0 passed; 0 failed; 0 ignored; 0 measured; 4 filtered out;"},
      {"bench without test ignores every test", with([](Options& o) { o.bench = true; o.run_tests = false; }),
       "test alpha_passes ... ignored\ntest beta_fails ... ignored\n"},
      {"show output", with([](Options& o) { o.filters = {"alpha"}; o.show_output = true; }),
       "\nsuccesses:\n\n---- alpha_passes stdout ----\nalpha output\n\n\nsuccesses:\n    alpha_passes\n"},
      {"shuffle seed shown", with([](Options& o) { o.filters = {"alpha"}; o.shuffle_seed = 5; }),
       "\nrunning 1 test (shuffle seed: 5)\n"},
      {"terse", with([](Options& o) { o.filters = {"alpha"}; o.format = zarn::harness::OutputFormat::Terse; }),
       "\nrunning 1 test\n.\ntest result: ok."},
  };
  for (const Row& row : rows) {
    Run result = run(row.options);
    zarn::harness::check_eq(result.status, zarn::harness::kExitSuccess, row.what);
    contains(result.out, row.expected, row.what);
  }
}

void listing_runs_nothing() {
  Options options;
  options.list = true;
  // Drops gamma_must_fail and leaves three of the four; the ignored case still counts as a test in
  // a listing.
  options.skip = {"gamma"};
  // The worker-count setting is never read for a listing, so a bad one is harmless.
  Run result = run(options, {{"HARNESS_TEST_THREADS", "0"}});
  zarn::harness::check_eq(result.status, zarn::harness::kExitSuccess);
  zarn::harness::check_eq(result.out, std::string_view("alpha_passes: test\nbeta_fails: test\ndelta_ignored: test\n\n"
                                                 "3 tests, 0 benchmarks\n"));
}

void bad_worker_count_setting_stops_before_any_case() {
  // With no worker count in the options the setting is consulted, and 0 is refused. The empty
  // report shows that not even the "running" header was written.
  Run result = run(Options{}, {{"HARNESS_TEST_THREADS", "0"}});
  zarn::harness::check_eq(result.status, zarn::harness::kExitFailure);
  zarn::harness::check_eq(result.out, std::string_view(), "nothing reported");
  contains(result.err, "\nthread '", "a failure notice");
  contains(result.err, "`0`, should be a positive integer.", "the setting's message");

  // --test-threads wins, and the setting is not read.
  result = run(with_threads(2), {{"HARNESS_TEST_THREADS", "0"}});
  // The status is not checked here, because the registry's failing cases make it a failure anyway;
  // the header alone shows the run got past the setting.
  contains(result.out, "running 4 tests", "with --test-threads");
}

void write_errors_fail_the_run() {
  Run result = run(with_threads(1), {}, /*refusing_output=*/true);
  zarn::harness::check_eq(result.status, zarn::harness::kExitFailure, "run");
  // beta_fails would give the same exit status, so only this message shows that the write error
  // was noticed.
  contains(result.err, "error: io error when writing the test report: ", "run");

  Options listing;
  listing.list = true;
  result = run(listing, {}, /*refusing_output=*/true);
  // A listing runs no case, so here the failure status can come only from the refused write.
  zarn::harness::check_eq(result.status, zarn::harness::kExitFailure, "listing");
  contains(result.err, "error: io error when listing tests: ", "listing");
}

void log_file_gets_one_line_per_case() {
  std::string path = "run_test_logfile.txt";
  Options options = with_threads(1);
  options.logfile = path;
  Run result = run(options);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  zarn::harness::check(result.out.rfind("warning: `--logfile` is deprecated\nrunning 4 tests\n", 0) == 0,
                 "the warning comes first, without a line end of its own", result.out);
  std::ifstream log(path);
  std::string line;
  std::size_t lines = 0;
  while (std::getline(log, line)) ++lines;
  // Failed and ignored cases get a line too, hence four lines for four cases, with no header or
  // summary line among them.
  zarn::harness::check_eq(lines, std::size_t{4}, "lines in the log file");
  std::remove(path.c_str());
}

constexpr zarn::harness::TestDescriptor tests[] = {
    zarn::harness::test("failing_cases_are_reported_and_fail_the_run", &failing_cases_are_reported_and_fail_the_run),
    zarn::harness::test("selected_passing_cases_give_status_zero", &selected_passing_cases_give_status_zero),
    zarn::harness::test("listing_runs_nothing", &listing_runs_nothing),
    zarn::harness::test("bad_worker_count_setting_stops_before_any_case", &bad_worker_count_setting_stops_before_any_case),
    zarn::harness::test("write_errors_fail_the_run", &write_errors_fail_the_run),
    zarn::harness::test("log_file_gets_one_line_per_case", &log_file_gets_one_line_per_case),
};

}  // namespace

int main(int argc, char** argv) { return zarn::harness::main(argc, argv, tests); }
