// Faults while cases run: a case that ends the whole process (a fatal signal,
// std::terminate) must not take the captured output of the cases running
// beside it along; the report's output closed under it, and a log file that
// cannot be written, end the run with an error line and status 101.
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"
#include "zarn/harness/failure.hpp"
#include "tests/blackbox/blackbox.hpp"

namespace {

using blackbox::Program;
using test_support::StdoutMode;

struct DyingCase {
  const char* name;
  int signal;  // the signal that ends the process
};

}  // namespace

// In the harness's own process, the dying case and a bystander run side by
// side; the process ends by the signal (or by a sanitizer's report of it),
// after both cases' output and a line naming the case and the signal reached
// the standard output. The report's start line, held back for a
// larger write (the output is a pipe), comes out first all the same.
HARNESS_CASE(fatal_signals_flush_every_running_case) {
  const DyingCase rows[] = {
      {"dies_by_segmentation_fault", SIGSEGV},
      {"dies_by_bus_error", SIGBUS},
      {"dies_by_division_by_zero", SIGFPE},
      {"dies_by_abort", SIGABRT},
      {"dies_by_terminate", SIGABRT},
  };
  for (const DyingCase& row : rows) {
    const std::string what = row.name;
    test_support::ChildResult result =
        blackbox::run({Program::FatalFixture,
                       {"--test-threads", "2", "--exact", "bystander_waits", row.name},
                       {{"HARNESS_IN_PROCESS", "1"}}});
    blackbox::expect_status(result, blackbox::status_of_fatal_signal(row.signal), what);
    const std::size_t start_line = result.out.find("\nrunning 2 tests\n");
    zarn::harness::check(start_line != std::string::npos && start_line < result.out.find("---- "),
                   "the held start line comes before the rescued output", what + ":\n" + result.out);
    blackbox::expect_contains(result.out, "---- bystander_waits stdout ----\nbystander output\n", what);
    blackbox::expect_contains(result.out, "---- " + what + " stdout ----\nlast words of the dying case\n", what);
    blackbox::expect_contains(result.out, "error: test '" + what + "' ended the process with signal " +
                                              (row.signal == SIGSEGV  ? "SIGSEGV"
                                               : row.signal == SIGBUS ? "SIGBUS"
                                               : row.signal == SIGFPE ? "SIGFPE"
                                                                      : "SIGABRT") +
                                              "\n",
                              what);
  }
}

// A write error on the standard output ends the run with status 101 and an
// error line, while running and while listing, in every report format.
HARNESS_CASE(closed_output_ends_with_status_101) {
  const std::vector<std::vector<std::string>> formats = {
      {}, {"-q"}, {"-Zunstable-options", "--format", "json"}, {"-Zunstable-options", "--format", "junit"}};
  for (StdoutMode mode : {StdoutMode::BrokenPipe, StdoutMode::Closed}) {
    for (const std::vector<std::string>& format : formats) {
      for (bool listing : {false, true}) {
        std::vector<std::string> args = format;
        if (listing) args.push_back("--list");
        std::string what = mode == StdoutMode::Closed ? "stdout closed" : "broken pipe";
        for (const std::string& arg : args) what += " " + arg;
        test_support::ChildResult result = blackbox::run({Program::Suite, args, blackbox::kUnstable, mode});
        blackbox::expect_status(result, 101, what);
        blackbox::expect_contains(result.err, listing ? "error: io error when listing tests: " : "error: ", what);
      }
    }
  }
}

// A log file that cannot be created stops the run before any case runs.
HARNESS_CASE(unwritable_log_file_ends_with_status_101) {
  const std::filesystem::path missing_folder =
      std::filesystem::temp_directory_path() / "harness-no-such-folder" / "log.txt";
  for (const std::string& path : {missing_folder.string(), std::string("/")}) {
    test_support::ChildResult result = blackbox::run({Program::Suite, {"--logfile", path}, {}});
    blackbox::expect_status(result, 101, "log file " + path);
    blackbox::expect_contains(result.err, path, "log file " + path);
    if (result.out.find("test parse_") != std::string::npos) zarn::harness::fail("cases ran without their log file");
  }
}
