// The suite executable refuses bad command lines and bad environment settings
// with its exact messages and status 101, and checks them in the right order.
#include <map>
#include <string>
#include <vector>

#include "zarn/harness/case.hpp"
#include "tests/blackbox/blackbox.hpp"

namespace {

using blackbox::Invocation;
using blackbox::kUnstable;
using blackbox::Program;

struct ExactRefusal {
  std::vector<std::string> args;
  std::map<std::string, std::string> env;
  std::string stderr_text;
};

}  // namespace

// Refusals whose whole text is fixed: "error: " + message, nothing on stdout.
HARNESS_CASE(refusals_have_their_exact_text) {
  const std::vector<ExactRefusal> rows = {
      {{"--bogus"}, {}, "error: Unrecognized option: 'bogus'\n"},
      {{"-h", "--bogus"}, {}, "error: Unrecognized option: 'bogus'\n"},
      {{"--list", "--list"}, {}, "error: Option 'list' given more than once\n"},
      {{"--list=yes"}, {}, "error: Option 'list' does not take an argument\n"},
      {{"--logfile"}, {}, "error: Argument to option 'logfile' missing\n"},
      {{"--test-threads", "0"}, {}, "error: argument for --test-threads must not be 0\n"},
      {{"--test-threads=x"}, {},
       "error: argument for --test-threads must be a number > 0 (error: invalid digit found in string)\n"},
      {{"--test-threads="}, {},
       "error: argument for --test-threads must be a number > 0 (error: cannot parse integer from empty string)\n"},
      {{"--test-threads", "99999999999999999999999"}, {},
       "error: argument for --test-threads must be a number > 0 (error: number too large to fit in target type)\n"},
      {{"--color", "purple"}, {}, "error: argument for --color must be auto, always, or never (was purple)\n"},
      {{"--format=xml"}, {}, "error: argument for --format must be pretty, terse, json or junit (was xml)\n"},
      {{"--include-ignored", "--ignored"}, {},
       "error: the options --include-ignored and --ignored are mutually exclusive\n"},
      {{"-Z", "stable-options"}, kUnstable, "error: Unrecognized option to `Z`\n"},
      {{"-Zunstable-options", "--shuffle-seed", "abc"}, kUnstable,
       "error: argument for --shuffle-seed must be a number (error: invalid digit found in string)\n"},
  };
  for (const ExactRefusal& row : rows) {
    std::string what = "refusal of";
    for (const std::string& arg : row.args) what += " " + arg;
    test_support::ChildResult result = blackbox::run({Program::Suite, row.args, row.env});
    blackbox::expect_status(result, 101, what);
    blackbox::expect_text(result.err, row.stderr_text, what + " (stderr)");
    blackbox::expect_text(result.out, "", what + " (stdout)");
  }
}

// Options of the experimental channel are refused without -Z unstable-options;
// the wording is ours, but it names the option and how to enable it.
HARNESS_CASE(experimental_options_need_the_unstable_switch) {
  const std::vector<std::vector<std::string>> rows = {
      {"--force-run-in-process"}, {"--exclude-must-fail"}, {"--fail-fast"}, {"--report-time"},
      {"--ensure-time"},          {"--shuffle"},           {"--shuffle-seed", "3"},
      {"--format", "json"},       {"--format", "junit"},
  };
  for (const std::vector<std::string>& args : rows) {
    test_support::ChildResult result = blackbox::run({Program::Suite, args, {}});
    blackbox::expect_status(result, 101, args[0]);
    blackbox::expect_contains(result.err, "error: ", args[0]);
    blackbox::expect_contains(result.err, args.size() > 1 && args[0] == "--format" ? args[1] : args[0], args[0]);
    blackbox::expect_contains(result.err, "-Z unstable-options", args[0]);
  }
  // -Z itself is refused unless the experimental switch is in the environment.
  test_support::ChildResult result = blackbox::run({Program::Suite, {"-Z", "unstable-options"}, {}});
  blackbox::expect_status(result, 101, "-Z without the switch");
  blackbox::expect_contains(result.err, "error: ", "-Z without the switch");
  // The first experimental option in the checking order is the one reported.
  result = blackbox::run({Program::Suite, {"--shuffle", "--fail-fast"}, {}});
  blackbox::expect_contains(result.err, "--fail-fast", "order of experimental refusals");
}

struct SettingRow {
  std::vector<std::string> args;
  std::map<std::string, std::string> env;
  int status;
  std::vector<std::string> stderr_parts;
};

// Bad environment settings stop the run with a failure notice (status 101);
// settings that are not consulted are not checked.
HARNESS_CASE(environment_settings_are_checked_when_read) {
  const std::vector<SettingRow> rows = {
      {{}, {{"HARNESS_TEST_THREADS", "0"}}, 101,
       {"HARNESS_TEST_THREADS", "`0`", "should be a positive integer."}},
      {{}, {{"HARNESS_TEST_THREADS", "many"}}, 101, {"`many`", "should be a positive integer."}},
      {{"--test-threads", "2"}, {{"HARNESS_TEST_THREADS", "0"}}, 0, {}},
      {{"--list"}, {{"HARNESS_TEST_THREADS", "0"}}, 0, {}},
      {{"-Zunstable-options", "--shuffle"}, {{"HARNESS_UNSTABLE", "1"}, {"HARNESS_SHUFFLE_SEED", "x"}}, 101,
       {"HARNESS_SHUFFLE_SEED", "`x`", "should be a number."}},
      {{"-Zunstable-options", "--report-time"}, {{"HARNESS_UNSTABLE", "1"}, {"HARNESS_TIME_INTEGRATION", "5"}}, 101,
       {"Duration variable HARNESS_TIME_INTEGRATION expected to have 2 numbers separated by comma, but got 5"}},
      {{"-Zunstable-options", "--ensure-time"}, {{"HARNESS_UNSTABLE", "1"}, {"HARNESS_TIME_UNIT", "a,5"}}, 101,
       {"Duration value in variable HARNESS_TIME_UNIT is expected to be a number, but got "}},
      {{"-Zunstable-options", "--report-time"}, {{"HARNESS_UNSTABLE", "1"}, {"HARNESS_TIME_DOC", "10,5"}}, 101,
       {"Test execution warn time should be less or equal to the critical time"}},
      // A thread the system refuses to create (here: an impossible stack size)
      // stops the run instead of being counted as a passed or failed case.
      {{"--exact", "parse_list"}, {{"HARNESS_MIN_STACK", "1000000000000000"}}, 101,
       {"failed to spawn thread to run test: "}},
      // Thresholds are read only when time is reported or enforced.
      {{}, {{"HARNESS_TIME_INTEGRATION", "nonsense"}}, 0, {}},
  };
  for (const SettingRow& row : rows) {
    std::string what = "settings";
    for (const auto& [name, value] : row.env) what += " " + name + "=" + value;
    for (const std::string& arg : row.args) what += " " + arg;
    test_support::ChildResult result = blackbox::run({Program::Suite, row.args, row.env});
    blackbox::expect_status(result, row.status, what);
    for (const std::string& part : row.stderr_parts) blackbox::expect_contains(result.err, part, what);
  }
}

// Help comes before every value check and ends with status 0.
HARNESS_CASE(help_wins_over_value_errors) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-h", "--test-threads", "0"}, {"--help", "--color", "purple"}, {"-hq"}}) {
    test_support::ChildResult result = blackbox::run({Program::Suite, args, {}});
    blackbox::expect_status(result, 0, args[0]);
    blackbox::expect_contains(result.out, " [OPTIONS] [FILTERS...]\n\nOptions:\n", args[0]);
    blackbox::expect_contains(result.out, "\nTest Attributes:\n", args[0]);
    blackbox::expect_text(result.err, "", args[0]);
  }
}
