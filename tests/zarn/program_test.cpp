// The `zarn` program as a user meets it: what goes to which stream with which
// status, the tip for a mistyped name, colors only on a terminal, help laid
// out for the terminal's width, and a quiet end when the standard output is
// gone.
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zarn/cli/cli.hpp"
#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"
#include "tests/support/child_process.hpp"

namespace {

using test_support::ChildResult;
using test_support::ChildRun;

constexpr int kSignalEnded = 128;
constexpr int kBrokenPipeSignal = 13;

ChildRun zarn_run(std::vector<std::string> args) {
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
  zarn::cmdline::Result<zarn::cli::Cli> got = zarn::cli::parse_cli(words);
  HARNESS_REQUIRE(!got.ok());
  return got.error().is_request() ? got.error().message() : got.error().render();
}

// `text` when it holds `part`, else nothing: a check that this is empty shows
// the whole text when `part` turns up.
std::string_view holding(std::string_view text, std::string_view part) {
  return text.find(part) == std::string_view::npos ? std::string_view() : text;
}

}  // namespace

HARNESS_CASE(a_parsed_command_prints_as_one_line) {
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
    const std::string what = joined(row.args);
    const ChildResult result = test_support::run_child(zarn_run(row.args));
    HARNESS_INFO(what);
    HARNESS_CHECK(result.exit_status == 0);
    HARNESS_CHECK(result.out == row.out);
    HARNESS_CHECK(result.err == "");
  }
}

HARNESS_CASE(help_and_version_go_to_the_standard_output) {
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
    const std::string what = joined(row.args);
    const ChildResult result = test_support::run_child(zarn_run(row.args));
    HARNESS_INFO(what);
    HARNESS_CHECK(result.exit_status == 0);
    HARNESS_CHECK(result.out == library_text(row.words));
    HARNESS_CHECK(result.err == "");
  }
  HARNESS_CHECK(test_support::run_child(zarn_run({"-V"})).out == "zarn 1.9.3\n");
}

HARNESS_CASE(refusals_go_to_the_standard_error_with_status_2) {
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
    const std::string what = joined(row.args);
    const ChildResult result = test_support::run_child(zarn_run(row.args));
    HARNESS_INFO(what);
    HARNESS_CHECK(result.exit_status == 2);
    HARNESS_CHECK(result.err == library_text(row.words));
    HARNESS_CHECK(result.out == "");
  }
}

HARNESS_CASE(a_mistyped_name_gets_a_tip) {
  const ChildResult sned = test_support::run_child(zarn_run({"sned"}));
  HARNESS_CHECK(sned.exit_status == 2);
  HARNESS_CHECK(sned.err == R"(error: the subcommand 'sned' wasn't recognized

  tip: a similar subcommand exists: 'send'

Usage: zarn [OPTIONS] <COMMAND>

For more information, try '--help'.
)");
  const ChildResult timeout = test_support::run_child(zarn_run({"poll", "myid", "--tiemout", "5"}));
  HARNESS_CHECK(timeout.exit_status == 2);
  HARNESS_CHECK(timeout.err == R"(error: unexpected argument '--tiemout' found

  tip: a similar argument exists: '--timeout'

Usage: zarn poll [OPTIONS] <ID> [MODE]

For more information, try '--help'.
)");
  // Close to hidden commands and to aliases only: no tip gives them away.
  for (std::string word : {"stahs", "hook-chek", "delivr", "_echo-comune"}) {
    const ChildResult result = test_support::run_child(zarn_run({word}));
    HARNESS_CAPTURE(word);
    HARNESS_CHECK(holding(result.err, "tip:") == "");
  }
}

HARNESS_CASE(colors_only_on_a_terminal_without_no_color) {
  ChildRun on_terminal = zarn_run({"sned"});
  on_terminal.on_terminal = true;
  const ChildResult colored = test_support::run_child(on_terminal);
  HARNESS_CHECK(colored.exit_status == 2);
  // A red error word first, a green suggestion, a styled usage line.
  const std::string_view red_error = "\x1b[1;31merror:\x1b[0m the subcommand 'sned'";
  HARNESS_CHECK(std::string_view(colored.out).substr(0, red_error.size()) == red_error);
  HARNESS_CHECK_CONTAINS(colored.out, "'\x1b[32msend\x1b[0m'");
  HARNESS_CHECK_CONTAINS(colored.out, "\x1b[1;4mUsage:\x1b[0m zarn");

  on_terminal.env = {{"NO_COLOR", "1"}};
  const ChildResult refused = test_support::run_child(on_terminal);
  HARNESS_CHECK(refused.out == library_text({"zarn", "sned"}));
  // An empty NO_COLOR refuses nothing.
  on_terminal.env = {{"NO_COLOR", ""}};
  HARNESS_CHECK(test_support::run_child(on_terminal).out == colored.out);
  // In a pipe the text is plain: refusals_go_to_the_standard_error_with_status_2
  // compares it byte for byte.
}

HARNESS_CASE(a_terminal_sees_the_control_characters_of_words_escaped) {
  struct Row {
    std::vector<std::string> args;
    std::string_view said;  // the error line with the words escaped
  };
  const Row rows[] = {
      // Would clear the screen.
      {{"\x1b[2Jgone"}, "error: the subcommand '\\u{1b}[2Jgone' wasn't recognized\n"},
      // A bell and a tab in a value, a stray byte in a name; quotes and
      // backslashes are no controls and stay.
      {{"poll", "myid", "--timeout", "5\a\t\"\\"},
       "error: invalid value '5\\u{7}\\t\"\\' for '--timeout <TIMEOUT>': invalid digit found in string\n"},
      {{"sen\xff" "d"}, "error: the subcommand 'sen\\xffd' wasn't recognized\n"},
  };
  for (const Row& row : rows) {
    ChildRun run = zarn_run(row.args);
    run.on_terminal = true;
    // Without colors of our own, no escape character may reach the terminal.
    run.env = {{"NO_COLOR", "1"}};
    const ChildResult shown = test_support::run_child(run);
    HARNESS_INFO("zarn " << joined(row.args));
    HARNESS_CHECK(shown.exit_status == 2);
    HARNESS_CHECK(shown.out.substr(0, shown.out.find('\n') + 1) == row.said);
    HARNESS_CHECK(shown.out.find_first_of("\x1b\a\t\xff") == std::string::npos);

    // In a pipe the words stay as they came, as in the error value.
    std::vector<std::string_view> words = {"zarn"};
    words.insert(words.end(), row.args.begin(), row.args.end());
    const zarn::cmdline::Result<zarn::cli::Cli> parsed = zarn::cli::parse_cli(words);
    HARNESS_REQUIRE(!parsed.ok());
    HARNESS_CHECK_CONTAINS(parsed.error().message(), row.args.back().substr(0, 4));
    HARNESS_CHECK(test_support::run_child(zarn_run(row.args)).err == parsed.error().render());
  }
}

HARNESS_CASE(help_fits_the_terminal) {
  for (unsigned short columns : {50, 80, 132}) {
    ChildRun run = zarn_run({"poll", "--help"});
    run.on_terminal = true;
    run.terminal_columns = columns;
    const ChildResult result = test_support::run_child(run);
    const std::string_view words[] = {"zarn", "poll", "--help"};
    zarn::cmdline::Result<zarn::cli::Cli> expected = zarn::cli::parse_cli(words, columns);
    HARNESS_REQUIRE(!expected.ok());
    HARNESS_CAPTURE(columns);
    HARNESS_CHECK(result.out == expected.error().message());
    std::size_t line_start = 0;
    for (std::size_t at = 0; at < result.out.size(); ++at) {
      if (result.out[at] != '\n') continue;
      // Each line within the width; the line shows beside the width.
      const std::string line = result.out.substr(line_start, at - line_start);
      HARNESS_CAPTURE(line);
      HARNESS_CHECK(line.size() <= columns);
      line_start = at + 1;
    }
  }
  // A bare `zarn` shows its help on the standard error, laid out for that.
  ChildRun bare = zarn_run({});
  bare.on_terminal = true;
  bare.terminal_columns = 60;
  const std::string_view words[] = {"zarn"};
  HARNESS_CHECK(test_support::run_child(bare).out == zarn::cli::parse_cli(words, 60).error().message());
}

HARNESS_CASE(a_gone_reader_ends_quietly_with_status_1) {
  using test_support::BrokenPipeSignal;
  using test_support::StdoutMode;
  for (std::vector<std::string> args : {std::vector<std::string>{"--help"}, {"send", "t"}, {"--version"}}) {
    ChildRun run = zarn_run(args);
    run.stdout_mode = StdoutMode::BrokenPipe;
    HARNESS_INFO(joined(args));
    {
      HARNESS_INFO("broken pipe ignored");
      const ChildResult ignored = test_support::run_child(run);
      HARNESS_CHECK(ignored.exit_status == 1);
      HARNESS_CHECK(ignored.err == "");
    }
    {
      HARNESS_INFO("broken pipe signalled");
      run.broken_pipe_signal = BrokenPipeSignal::Default;
      const ChildResult signalled = test_support::run_child(run);
      HARNESS_CHECK(signalled.exit_status == kSignalEnded + kBrokenPipeSignal);
      HARNESS_CHECK(signalled.err == "");
    }
    HARNESS_INFO("stdout closed");
    run.stdout_mode = StdoutMode::Closed;
    const ChildResult closed = test_support::run_child(run);
    HARNESS_CHECK(closed.exit_status == 1);
    HARNESS_CHECK(closed.err == "zarn: cannot write to the standard output: Bad file descriptor\n");
  }
}
