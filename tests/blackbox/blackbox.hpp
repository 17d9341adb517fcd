// Shared helpers of the black-box tests: running the suite executable or the
// fixture registry as a child, masking run times, comparing whole texts.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/child_process.hpp"

namespace blackbox {

// The suite executable, the fixture registry with known outcomes, the
// registry whose cases try to disturb each other (isolation_fixture.cpp),
// cases that end the whole process (fatal_fixture_main.cpp), cases that
// misbehave in other ways (probe_fixture.cpp), and cases that misbehave in
// every way beside ones that behave (misbehaving_fixture.cpp).
enum class Program { Suite, Fixture, Isolation, FatalFixture, ProbeFixture, Misbehaving };

struct Invocation {
  Program program = Program::Suite;
  std::vector<std::string> args;
  std::map<std::string, std::string> env;
  test_support::StdoutMode stdout_mode = test_support::StdoutMode::Capture;
  // See test_support::ChildRun.
  std::string signal_when_out_has{};
  std::string signal_when_file_exists{};
  int signal = 0;
  unsigned time_limit_seconds = 0;
  // When not 0: the most descriptors the program may hold open at once
  // (started through the shell's `ulimit -n`).
  unsigned open_files_limit = 0;
};

// Runs the program with only the harness and sharding settings given in `env`
// (inherited ones are dropped, so the developer's own cannot leak in). With
// TEST_CHILDREN_IN_PROCESS set in this process's environment, the child also gets
// HARNESS_IN_PROCESS with its value (unless `env` sets it), so that the same
// checks run with cases in the harness's own process ("1") or in worker
// processes.
test_support::ChildResult run(const Invocation& invocation);

// Replaces run times ("finished in 0.02s", " <0.013s>") by fixed markers so
// that whole outputs can be compared.
std::string mask_times(std::string text);

// Fails with both texts and the first differing line when they differ.
void expect_text(std::string_view actual, std::string_view expected, std::string_view what);

// Fails unless `text` contains `part`.
void expect_contains(std::string_view text, std::string_view part, std::string_view what);

void expect_status(const test_support::ChildResult& result, int status, std::string_view what);

// The exit status of a child built like this test when `signal` ends it: 128 +
// the signal, except under AddressSanitizer or ThreadSanitizer, whose own
// handler receives SIGSEGV, SIGBUS and SIGFPE once the harness has written
// its report, prints its own and exits with the sanitizer's status (1, 66).
int status_of_fatal_signal(int signal);

// How the coordinator tells that `signal` (named `name`) ended a worker:
// "signal SIGSEGV", or, where a sanitizer handles the signal as above, "exit
// status 1" (66).
std::string worker_end_by_fatal_signal(int signal, const char* name);

// `text` without the reports a sanitizer prints when a signal kills its
// process (from "...Sanitizer:DEADLYSIGNAL" to "==PID==ABORTING").
std::string without_sanitizer_reports(std::string text);

// The lines of a text, without their line ends.
std::vector<std::string> lines_of(std::string_view text);

// The environment that lets -Z unstable-options through.
inline const std::map<std::string, std::string> kUnstable = {{"HARNESS_UNSTABLE", "1"}};

// The 43 case names of the suite, in registry order.
extern const std::vector<std::string_view> kSuiteNames;

}  // namespace blackbox
