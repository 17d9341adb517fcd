// Help texts of the zarn grammar, compared as exact text at the default width
// of 80 columns and at a narrow one, and the rule that hidden commands and
// aliases never show.
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "zarn/cli/cli.hpp"
#include "zarn/cmdline/command_tree.hpp"
#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"

namespace {

std::string help_of(std::initializer_list<std::string_view> words,
                    std::size_t width = zarn::cmdline::CommandTree::kDefaultHelpWidth) {
  zarn::cmdline::Result<zarn::cli::Cli> got = zarn::cli::parse_cli(std::span<const std::string_view>(words.begin(), words.size()), width);
  // A help request.
  HARNESS_REQUIRE(!got.ok());
  HARNESS_REQUIRE(got.error().is_request());
  return got.error().message();
}

}  // namespace

HARNESS_CASE(root_help_is_exact) {
  HARNESS_CHECK(help_of({"zarn", "--help"}) == R"(Diruduv zarn messaging for Claude Code

Usage: zarn [OPTIONS] <COMMAND>

Commands:
  setup                 Register a perch (listener inbox)
  poll                  Poll for incoming messages
  send                  Send a message to a target perch (fire-and-forget)
  ring                  Send a message and wait for reply (alias: ask)
  list                  List active perches
  whoami                Identify which active perch belongs to this session
  stop                  Stop a perch or all perches
  cleanup-session       Clean up a session
  gsd-setup             Set up GSD workflow
  reboot                Reboot an agent
  session-resume        Resume a session
  plugin-session-start  Plugin SessionStart hook handler (env var injection +
                        session-resume)
  live                  Live agent subcommands
  new-alarm             Schedule a one-shot timed reminder (formerly the
                        live-scoped timed-pulse subcommand; relocated under
                        $ZARN because the Self listener owns firing. See Phase
                        18.7)
  list-working          List active working perches
  doctor                Run diagnostic checks on zarn/qpl health
  help                  Print this message or the help of the given
                        subcommand(s)

Options:
  -h, --help     Print help
  -V, --version  Print version
)");
  // Bare and `help` show the same text.
  HARNESS_CHECK(help_of({"zarn"}) == help_of({"zarn", "help"}));
}

HARNESS_CASE(poll_help_is_exact) {
  HARNESS_CHECK(help_of({"zarn", "poll", "-h"}) == R"(Poll for incoming messages

Usage: zarn poll [OPTIONS] <ID> [MODE]

Arguments:
  <ID>
  [MODE]  [default: listen]

Options:
      --setup
      --live
      --psyche
      --timeout <TIMEOUT>                TCP accept timeout in milliseconds
                                         (default: 500) [default: 500]
      --session-id <SESSION_ID>          Use this session ID instead of
                                         generating one (accepts Claude Code
                                         UUID)
      --pulse-interval <PULSE_INTERVAL>  Pulse interval in seconds. Emit
                                         PULSE_TRIGGER and exit after this many
                                         seconds with no message
  -h, --help                             Print help
)");
}

// Too narrow for the option column: descriptions move below their names.
HARNESS_CASE(poll_help_on_a_narrow_terminal) {
  HARNESS_CHECK(help_of({"zarn", "poll", "--help"}, 50) == R"(Poll for incoming messages

Usage: zarn poll [OPTIONS] <ID> [MODE]

Arguments:
  <ID>
  [MODE]  [default: listen]

Options:
      --setup
      --live
      --psyche
      --timeout <TIMEOUT>
          TCP accept timeout in milliseconds
          (default: 500) [default: 500]
      --session-id <SESSION_ID>
          Use this session ID instead of
          generating one (accepts Claude Code
          UUID)
      --pulse-interval <PULSE_INTERVAL>
          Pulse interval in seconds. Emit
          PULSE_TRIGGER and exit after this many
          seconds with no message
  -h, --help
          Print help
)");
  const std::string wide = help_of({"zarn", "--help"}, 200);
  // A wide terminal keeps the long about on one line.
  HARNESS_CHECK_CONTAINS(wide, "\n  new-alarm             Schedule a one-shot timed reminder (formerly the live-scoped "
                               "timed-pulse subcommand; relocated under $ZARN because the Self listener owns firing. "
                               "See Phase 18.7)\n");
}

HARNESS_CASE(live_signoff_help_shows_the_short_option) {
  HARNESS_CHECK(help_of({"zarn", "help", "live", "signoff"}) == R"(Graceful signoff with INIT_SIGNOFF

Usage: zarn live signoff [OPTIONS] <ID> [HAS_PSYCHE]

Arguments:
  <ID>
  [HAS_PSYCHE]

Options:
  -m, --message <MESSAGE>  Optional final commune message bundled with signoff
  -h, --help               Print help
)");
}

namespace {

// The first word of every line of the "Commands:" section (lines that
// continue a wrapped description are skipped).
std::vector<std::string> listed_commands(const std::string& help) {
  std::vector<std::string> names;
  std::istringstream lines(help);
  std::string line;
  bool in_commands = false;
  while (std::getline(lines, line)) {
    if (line == "Commands:") { in_commands = true; continue; }
    if (line.empty()) in_commands = false;
    if (in_commands && line[2] != ' ') names.push_back(line.substr(2, line.find(' ', 2) - 2));
  }
  return names;
}

}  // namespace

HARNESS_CASE(hidden_commands_and_aliases_never_show) {
  const std::vector<std::string> root = listed_commands(help_of({"zarn", "help"}));
  for (std::string_view hidden : {"signoff", "stash", "reply", "hook-subagent-start", "hook-subagent-stop",
                                  "_psyche-wrapper", "_spine-wrapper", "_touch-wrapper", "hook-check",
                                  "hook-idle", "hook-prompt", "_echo-commune", "deliver", "ask"}) {
    for (const std::string& name : root) HARNESS_CHECK(name != hidden);
  }
  // 16 shown commands and help; 13 live commands and help.
  HARNESS_CHECK(root.size() == 17u);
  HARNESS_CHECK(listed_commands(help_of({"zarn", "live", "--help"})).size() == 14u);
  for (std::string_view shown : {"send", "ring", "live"}) {
    const std::string text = help_of({"zarn", "help", shown});
    for (std::string_view alias : {"deliver", "ask"}) {
      // An entry's name starts a line after two blanks; wrapped descriptions
      // start further in.
      // Neither listed nor in the usage line; each check names the help and
      // the alias, and shows where the alias was found.
      const std::string listed = "\n  " + std::string(alias) + " ";
      const std::string in_usage = " " + std::string(alias) + " [";
      HARNESS_CAPTURE(shown);
      HARNESS_CAPTURE(alias);
      HARNESS_CHECK(text.find(listed) == std::string::npos);
      HARNESS_CHECK(text.find(in_usage) == std::string::npos);
    }
    HARNESS_CAPTURE(shown);
    HARNESS_CHECK(text.find("Hidden:") == std::string::npos);
    HARNESS_CHECK(text.find("Deprecated:") == std::string::npos);
  }
}
