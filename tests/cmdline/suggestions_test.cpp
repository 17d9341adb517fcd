// Suggestions for mistyped subcommands and long options: the edit distance,
// the choice among a command's names, and the tip as matching attaches it to
// an error (kind and message unchanged) and as the error renders it.
#include <algorithm>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zarn/cmdline/match_words.hpp"
#include "cmdline/suggestions.hpp"
#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"
#include "zarn/harness/failure.hpp"
#include "tests/cmdline/fixture_tree.hpp"

namespace {

using zarn::cmdline::ParseError;
using zarn::cmdline::ParseErrorKind;

ParseError failure_of(std::initializer_list<std::string_view> words) {
  zarn::cmdline::Result<zarn::cmdline::Matches> got =
      zarn::cmdline::match_words(fixture::tree(), std::span<const std::string_view>(words.begin(), words.size()));
  if (got) zarn::harness::fail("accepted, a failure was expected");
  return std::move(got).error();
}

}  // namespace

// In the table loops below each result is checked with the words it came
// from as context, so that a failed row names itself.

HARNESS_CASE(edit_distance_counts_swaps_as_one_edit_and_ignores_case) {
  struct Row {
    std::string_view a, b;
    std::size_t distance;
  };
  const Row rows[] = {
      {"send", "send", 0}, {"sned", "send", 1},     {"tiemout", "timeout", 1}, {"SEND", "send", 0},
      {"", "abc", 3},      {"kitten", "sitting", 3}, {"ab", "ba", 1},           {"lst", "list", 1},
      {"abc", "", 3},      {"ca", "abc", 3},
  };
  for (const Row& row : rows) {
    HARNESS_CAPTURE(row.a);
    HARNESS_CAPTURE(row.b);
    HARNESS_CHECK(zarn::cmdline::edit_distance(row.a, row.b) == row.distance);
    // With a limit, the count stops early but the answer only saturates.
    for (std::size_t limit = 0; limit <= 4; ++limit) {
      HARNESS_CAPTURE(limit);
      HARNESS_CHECK(zarn::cmdline::edit_distance(row.a, row.b, limit) == std::min(row.distance, limit + 1));
    }
  }
  // Names longer than the rows kept on the stack.
  const std::string long_name(100, 'x');
  std::string changed = long_name;
  changed[50] = 'y';
  HARNESS_CHECK(zarn::cmdline::edit_distance(changed, long_name) == 1u);
  HARNESS_CHECK(zarn::cmdline::edit_distance("x", long_name) == 99u);
}

HARNESS_CASE(the_closest_name_within_a_third_of_the_longer_word_wins) {
  struct Row {
    std::string_view word;
    std::initializer_list<std::string_view> names;
    std::string_view expected;
  };
  const Row rows[] = {
      {"sned", {"setup", "send", "session-resume"}, "send"},
      {"foobar", {"setup", "send", "list"}, ""},
      {"st", {"stop", "setup"}, ""},                    // two edits in two letters is a guess
      {"stp", {"setup", "stop"}, "stop"},               // the nearer of two
      {"lsit", {"list", "lint"}, "list"},               // ties go to the first declared
      {"clenaup-sesion", {"cleanup-session"}, "cleanup-session"},
      {"send", {"send"}, ""},                           // the word itself is no suggestion
      {"", {"a"}, "a"},
      {"SNED", {"setup", "send"}, "send"},              // case is ignored
      {"rebxyt", {"reboot"}, "reboot"},                 // two letters it lacks: still within reach
      {"rexyzt", {"reboot"}, ""},                       // three: out of reach
  };
  for (const Row& row : rows) {
    const std::vector<std::string_view> names(row.names);
    HARNESS_CAPTURE(row.word);
    HARNESS_CHECK(zarn::cmdline::closest_name(row.word, names) == row.expected);
  }
}

HARNESS_CASE(matching_attaches_a_tip_and_keeps_kind_and_message) {
  struct Row {
    std::initializer_list<std::string_view> words;
    ParseErrorKind kind;
    std::string_view message;
    std::string_view tip;
  };
  using K = ParseErrorKind;
  const Row rows[] = {
      {{"rnu"}, K::UnknownSubcommand, "the subcommand 'rnu' wasn't recognized", "a similar subcommand exists: 'run'"},
      {{"nest", "laef"}, K::UnknownSubcommand, "the subcommand 'laef' wasn't recognized",
       "a similar subcommand exists: 'leaf'"},
      {{"help", "lsit"}, K::UnknownSubcommand, "the subcommand 'lsit' wasn't recognized",
       "a similar subcommand exists: 'list'"},
      {{"hepl"}, K::UnknownSubcommand, "the subcommand 'hepl' wasn't recognized",
       "a similar subcommand exists: 'help'"},
      // Hidden commands and aliases are never suggested, however close.
      {{"secrt"}, K::UnknownSubcommand, "the subcommand 'secrt' wasn't recognized", ""},
      {{"sx"}, K::UnknownSubcommand, "the subcommand 'sx' wasn't recognized", ""},
      {{"run", "t", "--cuont", "1"}, K::UnexpectedArgument, "unexpected argument '--cuont' found",
       "a similar argument exists: '--count'"},
      {{"run", "t", "--verbsoe=x"}, K::UnexpectedArgument, "unexpected argument '--verbsoe' found",
       "a similar argument exists: '--verbose'"},
      {{"run", "t", "--hlep"}, K::UnexpectedArgument, "unexpected argument '--hlep' found",
       "a similar argument exists: '--help'"},
      {{"--versoin"}, K::UnexpectedArgument, "unexpected argument '--versoin' found",
       "a similar argument exists: '--version'"},
      // --version exists on the root only, and short options get no tip.
      {{"list", "--versoin"}, K::UnexpectedArgument, "unexpected argument '--versoin' found", ""},
      {{"run", "t", "-x"}, K::UnexpectedArgument, "unexpected argument '-x' found", ""},
  };
  for (const Row& row : rows) {
    const ParseError error = failure_of(row.words);
    const std::string_view what = *row.words.begin();
    HARNESS_INFO(what);
    HARNESS_CHECK(error.kind() == row.kind);
    HARNESS_CHECK(error.message() == row.message);
    HARNESS_CHECK(error.tip() == row.tip);
  }
}

HARNESS_CASE(the_tip_renders_between_message_and_usage) {
  const ParseError error = failure_of({"rnu"});
  HARNESS_CHECK(error.render() == R"(error: the subcommand 'rnu' wasn't recognized

  tip: a similar subcommand exists: 'run'

Usage: tool [OPTIONS] <COMMAND>

For more information, try '--help'.
)");
  HARNESS_CHECK(error.render(zarn::cmdline::Styling::Colored) ==
                "\x1b[1;31merror:\x1b[0m the subcommand 'rnu' wasn't recognized\n\n"
                "  \x1b[32mtip:\x1b[0m a similar subcommand exists: '\x1b[32mrun\x1b[0m'\n\n"
                "\x1b[1;4mUsage:\x1b[0m tool [OPTIONS] <COMMAND>\n\n"
                "For more information, try '--help'.\n");
  // A request is never colored.
  const ParseError help = failure_of({"--help"});
  HARNESS_CHECK(help.render(zarn::cmdline::Styling::Colored) == help.message());
}
