// The `zarn` program as a user meets it: what goes to which stream with which
// status, the tip for a mistyped name, colors only on a terminal, help laid
// out for the terminal's width, and a quiet end when the standard output is
// gone.
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.hpp"
#include "harness/check.hpp"
#include "harness/declare.hpp"
#include "harness/run_harness.hpp"
#include "tests/support/child_process.hpp"

namespace {

using harness::check;
using harness::check_eq;
using test_support::ChildResult;
using test_support::ChildRun;

constexpr int kSignalEnded = 128;
constexpr int kBrokenPipeSignal = 13;

ChildRun zarn(std::vector<std::string> args) {
  ChildRun run;
  run.program = ZARN_EXE;
  run.args = std::move(args);
  run.unset_prefixes = {"NO_COLOR"};
  return run;
}

std::string joined(const std::vector<std::string>& args) {
  std::string out = "zarn";
  for (const std::string& arg : args) out += " " + arg;
  return out;
}

// What the library answers for the same words: the program must show exactly it.
std::string library_text(std::initializer_list<std::string_view> words) {
  cmdline::Result<cli::Cli> got = cli::parse_cli(words);
  check(!got.ok(), "the library refuses", *words.begin());
  return got.error().is_request() ? got.error().message() : got.error().render();
}

void a_parsed_command_prints_as_one_line() {
  struct Row {
    std::vector<std::string> args;
    std::string_view out;
  };
  const Row rows[] = {
      {{"send", "target", "from", "--deferred"},
       "Send { target: \"target\", from: Some(\"from\"), reply_to: None, deferred: true }\n"},
      {{"deliver", "t"}, "Send { target: \"t\", from: None, reply_to: None, deferred: false }\n"},
      {{"live", "start", "waffle", "--period", "600"}, "Live { command: Start { id: \"waffle\", period: Some(600) } }\n"},
      {{"whoami"}, "Whoami\n"},
      {{"new-alarm", "me", "5m", "--message-file", "body.txt", "say", "\"hi\""},
       "NewAlarm { self_id: \"me\", time_spec: \"5m\", message_file: Some(\"body.txt\"), "
       "message: [\"say\", \"\\\"hi\\\"\"] }\n"},
  };
  for (const Row& row : rows) {
    const ChildResult result = test_support::run_child(zarn(row.args));
    check_eq(result.exit_status, 0, joined(row.args));
    check_eq(result.out, std::string(row.out), joined(row.args));
    check_eq(result.err, std::string(), joined(row.args));
  }
}

void help_and_version_go_to_the_standard_output() {
  struct Row {
    std::vector<std::string> args;
    std::initializer_list<std::string_view> words;
  };
  const Row rows[] = {
      {{"--help"}, {"zarn", "--help"}},
      {{"-h"}, {"zarn", "-h"}},
      {{"help"}, {"zarn", "help"}},
      {{"help", "live", "signoff"}, {"zarn", "help", "live", "signoff"}},
      {{"poll", "--help"}, {"zarn", "poll", "--help"}},
      {{"live", "--help"}, {"zarn", "live", "--help"}},
      {{"--version"}, {"zarn", "--version"}},
  };
  for (const Row& row : rows) {
    const ChildResult result = test_support::run_child(zarn(row.args));
    check_eq(result.exit_status, 0, joined(row.args));
    check_eq(result.out, library_text(row.words), joined(row.args));
    check_eq(result.err, std::string(), joined(row.args));
  }
  check_eq(test_support::run_child(zarn({"-V"})).out, std::string("zarn 1.9.3\n"));
}

void refusals_go_to_the_standard_error_with_status_2() {
  struct Row {
    std::vector<std::string> args;
    std::initializer_list<std::string_view> words;  // the library's words for the same text
  };
  const Row rows[] = {
      {{}, {"zarn"}},
      {{"live"}, {"zarn", "live"}},
      {{"--"}, {"zarn"}},  // names no command: answered like a bare `zarn`
      {{"foobar"}, {"zarn", "foobar"}},
      {{"send"}, {"zarn", "send"}},
      {{"poll", "myid", "--timeout", "abc"}, {"zarn", "poll", "myid", "--timeout", "abc"}},
  };
  for (const Row& row : rows) {
    const ChildResult result = test_support::run_child(zarn(row.args));
    check_eq(result.exit_status, 2, joined(row.args));
    check_eq(result.err, library_text(row.words), joined(row.args));
    check_eq(result.out, std::string(), joined(row.args));
  }
}

void a_mistyped_name_gets_a_tip() {
  const ChildResult sned = test_support::run_child(zarn({"sned"}));
  check_eq(sned.exit_status, 2);
  check_eq(sned.err, std::string(R"(error: the subcommand 'sned' wasn't recognized

  tip: a similar subcommand exists: 'send'

Usage: zarn [OPTIONS] <COMMAND>

For more information, try '--help'.
)"));
  const ChildResult timeout = test_support::run_child(zarn({"poll", "myid", "--tiemout", "5"}));
  check_eq(timeout.exit_status, 2);
  check_eq(timeout.err, std::string(R"(error: unexpected argument '--tiemout' found

  tip: a similar argument exists: '--timeout'

Usage: zarn poll [OPTIONS] <ID> [MODE]

For more information, try '--help'.
)"));
  // Close to hidden commands and to aliases only: no tip gives them away.
  for (std::string word : {"stahs", "hook-chek", "delivr", "_echo-comune"}) {
    const ChildResult result = test_support::run_child(zarn({word}));
    check(result.err.find("tip:") == std::string::npos, "no tip", result.err);
  }
}

void colors_only_on_a_terminal_without_no_color() {
  ChildRun on_terminal = zarn({"sned"});
  on_terminal.on_terminal = true;
  const ChildResult colored = test_support::run_child(on_terminal);
  check_eq(colored.exit_status, 2);
  check(colored.out.rfind("\x1b[1;31merror:\x1b[0m the subcommand 'sned'", 0) == 0, "red error word", colored.out);
  check(colored.out.find("'\x1b[32msend\x1b[0m'") != std::string::npos, "green suggestion", colored.out);
  check(colored.out.find("\x1b[1;4mUsage:\x1b[0m zarn") != std::string::npos, "styled usage", colored.out);

  on_terminal.env = {{"NO_COLOR", "1"}};
  const ChildResult refused = test_support::run_child(on_terminal);
  check_eq(refused.out, library_text({"zarn", "sned"}), "NO_COLOR set");
  on_terminal.env = {{"NO_COLOR", ""}};
  check_eq(test_support::run_child(on_terminal).out, colored.out, "an empty NO_COLOR refuses nothing");
  // In a pipe the text is plain: refusals_go_to_the_standard_error_with_status_2
  // compares it byte for byte.
}

void help_fits_the_terminal() {
  for (unsigned short columns : {50, 80, 132}) {
    ChildRun run = zarn({"poll", "--help"});
    run.on_terminal = true;
    run.terminal_columns = columns;
    const ChildResult result = test_support::run_child(run);
    const std::string_view words[] = {"zarn", "poll", "--help"};
    cmdline::Result<cli::Cli> expected = cli::parse_cli(words, columns);
    check_eq(result.out, expected.error().message(), std::to_string(columns) + " columns");
    std::size_t line_start = 0;
    for (std::size_t at = 0; at < result.out.size(); ++at) {
      if (result.out[at] != '\n') continue;
      check(at - line_start <= columns, "line within the width", result.out.substr(line_start, at - line_start));
      line_start = at + 1;
    }
  }
  // A bare `zarn` shows its help on the standard error, laid out for that.
  ChildRun bare = zarn({});
  bare.on_terminal = true;
  bare.terminal_columns = 60;
  const std::string_view words[] = {"zarn"};
  check_eq(test_support::run_child(bare).out, cli::parse_cli(words, 60).error().message(), "bare zarn");
}

void a_gone_reader_ends_quietly_with_status_1() {
  using test_support::BrokenPipeSignal;
  using test_support::StdoutMode;
  for (std::vector<std::string> args : {std::vector<std::string>{"--help"}, {"send", "t"}, {"--version"}}) {
    ChildRun run = zarn(args);
    run.stdout_mode = StdoutMode::BrokenPipe;
    const ChildResult ignored = test_support::run_child(run);
    check_eq(ignored.exit_status, 1, joined(args) + ", broken pipe ignored");
    check_eq(ignored.err, std::string(), joined(args) + ", broken pipe ignored");

    run.broken_pipe_signal = BrokenPipeSignal::Default;
    const ChildResult signalled = test_support::run_child(run);
    check_eq(signalled.exit_status, kSignalEnded + kBrokenPipeSignal, joined(args) + ", broken pipe signalled");
    check_eq(signalled.err, std::string(), joined(args) + ", broken pipe signalled");

    run.stdout_mode = StdoutMode::Closed;
    const ChildResult closed = test_support::run_child(run);
    check_eq(closed.exit_status, 1, joined(args) + ", stdout closed");
    check_eq(closed.err, std::string("zarn: cannot write to the standard output: Bad file descriptor\n"),
             joined(args) + ", stdout closed");
  }
}

constexpr harness::TestDescriptor tests[] = {
    harness::test("a_parsed_command_prints_as_one_line", &a_parsed_command_prints_as_one_line),
    harness::test("help_and_version_go_to_the_standard_output", &help_and_version_go_to_the_standard_output),
    harness::test("refusals_go_to_the_standard_error_with_status_2", &refusals_go_to_the_standard_error_with_status_2),
    harness::test("a_mistyped_name_gets_a_tip", &a_mistyped_name_gets_a_tip),
    harness::test("colors_only_on_a_terminal_without_no_color", &colors_only_on_a_terminal_without_no_color),
    harness::test("help_fits_the_terminal", &help_fits_the_terminal),
    harness::test("a_gone_reader_ends_quietly_with_status_1", &a_gone_reader_ends_quietly_with_status_1),
};

}  // namespace

int main(int argc, char** argv) { return harness::main(argc, argv, tests); }
