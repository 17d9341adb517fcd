// Help, usage and version texts of the fixture tree, compared as exact text.
#include <string>
#include <string_view>

#include "zarn/cmdline/help_format.hpp"
#include "cmdline/text_wrap.hpp"
#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"
#include "tests/cmdline/fixture_tree.hpp"

namespace {

using zarn::cmdline::Arg;
using zarn::cmdline::ValueType;

}  // namespace

// The whole text is compared, so blank lines, column gaps and the final newline all count. The
// tree's "secret" command is absent because it is hidden, and "help" comes last although the
// fixture never declares it. The longest name sets the description column: "collect" has seven
// letters, so "run" gets four blanks of padding and then the two-blank gap.
HARNESS_CASE(root_help_lists_visible_commands_then_help) {
  const zarn::cmdline::CommandTree& tree = fixture::tree();
  HARNESS_CHECK(zarn::cmdline::help_text(tree, tree.root_id()) == R"(Does things

Usage: tool [OPTIONS] <COMMAND>

Commands:
  run      Run a target
  list     List things
  exec     Run a program
  collect  Collect items
  nest     Nested
  pick     Pick one
  help     Print this message or the help of the given subcommand(s)

Options:
  -h, --help     Print help
  -V, --version  Print version
)");
}

// Angle brackets mark the required argument and square brackets the optional one. An option
// without a short name is indented so that the long names line up. A default follows the help
// text, or stands alone where there is none, as for MODE. No version option is listed, since only
// the root declares a version.
HARNESS_CASE(subcommand_help_shows_arguments_options_and_defaults) {
  const zarn::cmdline::CommandTree& tree = fixture::tree();
  const zarn::cmdline::NodeId run = tree.find_subcommand(tree.root_id(), "run");
  HARNESS_CHECK(zarn::cmdline::help_text(tree, run) == R"(Run a target

Usage: tool run [OPTIONS] <TARGET> [MODE]

Arguments:
  <TARGET>
  [MODE]    [default: fast]

Options:
  -c, --count <COUNT>  How many times
      --level <LEVEL>
      --name <NAME>    A name [default: anon]
  -v, --verbose        Talk more
  -h, --help           Print help
)");
}

HARNESS_CASE(usage_lines_follow_the_path_and_the_positionals) {
  const zarn::cmdline::CommandTree& tree = fixture::tree();
  const zarn::cmdline::NodeId root = tree.root_id();
  const zarn::cmdline::NodeId nest = tree.find_subcommand(root, "nest");
  struct Row {
    zarn::cmdline::NodeId cmd;
    std::string_view usage;
  };
  // The rows show that [OPTIONS] appears even for "exec", which declares positionals only, and
  // that <COMMAND> appears for the root, which does not call subcommand_required(). Trailing and
  // plain lists both end in "...".
  for (const Row& row : {
           Row{root, "Usage: tool [OPTIONS] <COMMAND>"},
           Row{tree.find_subcommand(root, "exec"), "Usage: tool exec [OPTIONS] <PROGRAM> [REST]..."},
           Row{tree.find_subcommand(root, "collect"), "Usage: tool collect [OPTIONS] [ITEMS]..."},
           Row{nest, "Usage: tool nest [OPTIONS] <COMMAND>"},
           Row{tree.find_subcommand(nest, "leaf"), "Usage: tool nest leaf [OPTIONS] [X]"},
           Row{tree.find_subcommand(root, "help"), "Usage: tool help [OPTIONS] [COMMAND]..."},
       }) {
    // The expected line names the row.
    HARNESS_CHECK(zarn::cmdline::usage_line(tree, row.cmd) == row.usage);
  }
  // The invocation's name replaces only the root's name at the start of the path; "nest" and the
  // version number stay as declared.
  const zarn::cmdline::Invocation renamed{"tool-9"};
  HARNESS_CHECK(zarn::cmdline::usage_line(tree, nest, renamed) == "Usage: tool-9 nest [OPTIONS] <COMMAND>");
  HARNESS_CHECK(zarn::cmdline::version_text(tree, renamed) == "tool-9 2.0\n");
}

HARNESS_CASE(hidden_commands_and_aliases_never_show) {
  const zarn::cmdline::CommandTree& tree = fixture::tree();
  const std::string help = zarn::cmdline::help_text(tree, tree.root_id());
  // Neither the hidden command's name, its about text nor its alias.
  HARNESS_CHECK(help.find("secret") == std::string::npos);
  HARNESS_CHECK(help.find("Hidden thing") == std::string::npos);
  // The alias is a single letter that also occurs in ordinary words such as "Does things", so the
  // search includes the blanks that would surround it in a command row.
  HARNESS_CHECK(help.find("  s ") == std::string::npos);
}

HARNESS_CASE(arguments_are_named_as_usage_shows_them) {
  struct Row {
    Arg def;
    std::string_view shown;
  };
  // An option is named by its long name if it has one, else by its short name, and not by its id:
  // "t" shows as --timeout. A flag shows no placeholder even when one is set, as with FIX.
  for (const Row& row : {
           Row{Arg::positional("id").placeholder("ID").required(), "<ID>"},
           Row{Arg::positional("mode").placeholder("MODE"), "[MODE]"},
           Row{Arg::positional("words").placeholder("WORDS").trailing(), "[WORDS]..."},
           Row{Arg::option("t").long_name("timeout").placeholder("TIMEOUT").value_type(ValueType::U64),
               "--timeout <TIMEOUT>"},
           Row{Arg::option("m").short_name('m').placeholder("MESSAGE"), "-m <MESSAGE>"},
           Row{Arg::flag("fix").long_name("fix").placeholder("FIX"), "--fix"},
       }) {
    HARNESS_CHECK(zarn::cmdline::argument_display(row.def) == row.shown);
  }
}

HARNESS_CASE(descriptions_wrap_at_blanks_within_the_width) {
  struct Row {
    std::string_view name, text;
    // The column is where the text starts on its first line, and the indent is what later lines
    // get. In the third row "aa bb" ends at 4 + 5 = 9 of 10 columns; " cc" would reach 12, so it
    // moves down behind four blanks.
    std::size_t column, indent, width;
    std::string_view expected;
  };
  const Row rows[] = {
      {"fits exactly", "aaa bbb", 0, 0, 7, "aaa bbb"},
      {"one column short", "aaa bbb", 0, 0, 6, "aaa\nbbb"},
      {"continues an indented line", "aa bb cc", 4, 4, 10, "aa bb\n    cc"},
      {"a long word keeps its line", "a verylongword b", 0, 2, 6, "a\n  verylongword\n  b"},
      {"blanks collapse at breaks", "aa   bb", 0, 0, 3, "aa\nbb"},
      {"line ends start indented lines", "aa\nbb", 0, 3, 80, "aa\n   bb"},
      {"characters, not bytes", "\xc3\xa9\xc3\xa9 \xc3\xa9\xc3\xa9", 0, 0, 5,
       "\xc3\xa9\xc3\xa9 \xc3\xa9\xc3\xa9"},
      {"empty text", "", 0, 0, 10, ""},
  };
  for (const Row& row : rows) {
    // A fresh string for each row, because append_wrapped adds to what is already there.
    std::string out;
    zarn::cmdline::append_wrapped(out, row.text, row.column, row.indent, row.width);
    HARNESS_CAPTURE(row.name);
    HARNESS_CHECK(out == row.expected);
  }
}

// At 40 columns the options no longer fit beside their descriptions: the text column would be 23
// and "A name [default: anon]" needs 22 more. The whole section then puts descriptions on their
// own lines, even "How many times", which would have fitted.
HARNESS_CASE(help_wraps_to_the_invocations_width) {
  const zarn::cmdline::CommandTree& tree = fixture::tree();
  const zarn::cmdline::NodeId run = tree.find_subcommand(tree.root_id(), "run");
  HARNESS_CHECK(zarn::cmdline::help_text(tree, run, {"", 40}) == R"(Run a target

Usage: tool run [OPTIONS] <TARGET> [MODE]

Arguments:
  <TARGET>
  [MODE]    [default: fast]

Options:
  -c, --count <COUNT>
          How many times
      --level <LEVEL>
      --name <NAME>
          A name [default: anon]
  -v, --verbose
          Talk more
  -h, --help
          Print help
)");
  // The usage line never breaks; each section chooses its layout alone.
  HARNESS_CHECK(zarn::cmdline::help_text(tree, tree.find_subcommand(tree.root_id(), "nest"), {"", 30}) == R"(Nested

Usage: tool nest [OPTIONS] <COMMAND>

Commands:
  leaf
          A leaf
  help
          Print this message
          or the help of the
          given subcommand(s)

Options:
  -h, --help
          Print help
)");
}
