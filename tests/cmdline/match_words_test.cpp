// The matching rules, one table row per command line: either the whole match
// result, written as a dump, or the failure kind (and a text its message holds).
#include <bit>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "zarn/cmdline/match_words.hpp"
#include "cmdline/match_recorder.hpp"
#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"
#include "zarn/harness/skip.hpp"
#include "tests/cmdline/fixture_tree.hpp"

namespace {

using zarn::cmdline::Matches;
using Recorder = zarn::cmdline::detail::MatchRecorder;
using zarn::cmdline::ParseErrorKind;
using K = ParseErrorKind;

// "id=value" for every stored value (every word of a list) in storage order,
// then the subcommand as
// "name{...}". Consumes the subcommand.
std::string dump(Matches& m) {
  std::string out;
  // Storage order is part of what the rows check. Given arguments come first, in the order of the
  // command line, and defaults follow: "run --verbose t m" dumps verbose before target, with
  // name=anon last. An absent option without a default, such as count, does not appear.
  for (const Recorder::Record& v : Recorder::records(m)) {
    // A list keeps its words in `words`, not in `text` or `number`. With no words it adds nothing,
    // so "collect" alone dumps as collect{}.
    if (v.is_list) {
      // A list's words, each as if stored alone.
      for (const std::string& word : v.words) out += (out.empty() ? "" : " ") + std::string(v.id) + '=' + word;
      continue;
    }
    if (!out.empty()) out += ' ';
    out += v.id;
    out += '=';
    // Text and paths are read from `text`; all other types share the 64-bit `number`, and the type
    // tells how to read its bits. There is no default branch, so a type not named here would leave
    // a bare "id=" in the dump.
    switch (v.type) {
      case zarn::cmdline::ValueType::Text:
      case zarn::cmdline::ValueType::Path: out += v.text; break;
      case zarn::cmdline::ValueType::U64:
      case zarn::cmdline::ValueType::U32: out += std::to_string(v.number); break;
      case zarn::cmdline::ValueType::Bool: out += v.number ? "true" : "false"; break;
      // Signed values are stored as their bit pattern. -3 is held as 18446744073709551613, and the
      // cast turns it back into -3.
      case zarn::cmdline::ValueType::I64: out += std::to_string(std::bit_cast<std::int64_t>(v.number)); break;
      case zarn::cmdline::ValueType::F64: {
        char text[32];
        // %g gives at most six significant digits and drops trailing zeros, so 1.0 prints as 1 and
        // 1e-1 as 0.1. The longest result, such as -1.79769e+308, fits well within 32 bytes. The
        // decimal point follows LC_NUMERIC.
        std::snprintf(text, sizeof text, "%g", std::bit_cast<double>(v.number));
        out += text;
        break;
      }
    }
  }
  // Taking the subcommand removes it from the matches, so a second dump of the same object would
  // lack it. The recursion nests the levels: "nest leaf x1" becomes nest{leaf{x=x1}}.
  if (std::optional<zarn::cmdline::SubcommandMatch> sub = m.take_subcommand()) {
    if (!out.empty()) out += ' ';
    out += sub->name;
    out += '{' + dump(sub->matches) + '}';
  }
  return out;
}

std::string join(std::initializer_list<std::string_view> words) {
  std::string out;
  for (std::string_view w : words) out += (out.empty() ? "" : " ") + std::string(w);
  // The brackets keep an empty command line visible as "[]".
  return "[" + out + "]";
}

zarn::cmdline::Result<Matches> match(std::initializer_list<std::string_view> words,
                               const zarn::cmdline::CommandTree& tree = fixture::tree()) {
  // The span borrows the list's array and copies no words. A list written directly in the call
  // lasts until the end of that full expression, which covers the matching.
  return zarn::cmdline::match_words(tree, std::span<const std::string_view>(words.begin(), words.size()));
}

// What matching ended in, for a row that expects it accepted: the dump, or
// the failure with its message.
std::string accepted_as(zarn::cmdline::Result<Matches>& got) {
  // An acceptance and a refusal become one string, so a single comparison covers both and a failed
  // row shows what really happened. Dumping consumes the subcommand, so this is called once per
  // result.
  if (got) return dump(got.value());
  return "refused, " + std::string(zarn::cmdline::kind_name(got.error().kind())) + ": " + got.error().message();
}

// ... and for a row that expects it refused: the failure kind, or the dump.
std::string refused_as(zarn::cmdline::Result<Matches>& got) {
  if (got) return "accepted as " + dump(got.value());
  return std::string(zarn::cmdline::kind_name(got.error().kind()));
}

// Every check below carries the row's words as context, so that each bad row
// shows and names itself and the loop goes on to the next.

struct Accepted {
  // An initializer_list does not own its words. The rows are written inside the call to
  // check_accepted and are valid until that call's full expression ends; they must not be kept
  // longer.
  std::initializer_list<std::string_view> words;
  std::string_view expected;
};

void check_accepted(std::initializer_list<Accepted> rows, const zarn::cmdline::CommandTree& tree = fixture::tree()) {
  for (const Accepted& row : rows) {
    const std::string what = join(row.words);
    zarn::cmdline::Result<Matches> got = match(row.words, tree);
    HARNESS_INFO(what);
    HARNESS_CHECK(accepted_as(got) == row.expected);
  }
}

struct Refused {
  std::initializer_list<std::string_view> words;
  ParseErrorKind kind;
  // An empty text is found at position 0 of any message, so a row that leaves this out checks the
  // kind alone.
  std::string_view message_holds = {};
};

void check_refused(std::initializer_list<Refused> rows, const zarn::cmdline::CommandTree& tree = fixture::tree()) {
  for (const Refused& row : rows) {
    const std::string what = join(row.words);
    zarn::cmdline::Result<Matches> got = match(row.words, tree);
    HARNESS_INFO(what);
    HARNESS_CHECK(refused_as(got) == zarn::cmdline::kind_name(row.kind));
    // An accepted result has no error to read. The check above has already failed for it, so the
    // message is left alone.
    if (got) continue;
    const std::string_view message = got.error().message();
    // A message without the expected text shows whole in its place.
    const bool holds = message.find(row.message_holds) != std::string_view::npos;
    // When the text is found, this compares message_holds with itself and passes. Otherwise it
    // compares the full message, which cannot be equal since it does not contain the text, and the
    // failure prints that message.
    HARNESS_CHECK((holds ? row.message_holds : message) == row.message_holds);
  }
}

}  // namespace

// The first plain word names a subcommand, exactly; later words
// belong to it; aliases report the canonical name.
HARNESS_CASE(subcommands_are_chosen_by_exact_name_or_alias) {
  // In the first row count and level are missing because they have no default, while mode and name
  // get theirs and the absent flag is stored as false.
  check_accepted({
      {{"run", "a"}, "run{target=a mode=fast name=anon verbose=false}"},
      {{"list"}, "list{all=false}"},
      {{"s"}, "secret{}"},
      {{"secret"}, "secret{}"},
      {{"nest", "leaf", "x1"}, "nest{leaf{x=x1}}"},
  });
}

HARNESS_CASE(subcommand_words_fail_unless_exact) {
  // Neither a shorter nor a longer form of a name is accepted. Names are looked up only among the
  // children of the current command: "leaf" exists under "nest" but not at the root, and "run" the
  // other way round. An unknown option is refused before the word after it is considered.
  check_refused({
      {{"RUN"}, K::UnknownSubcommand, "'RUN'"},
      {{"ru"}, K::UnknownSubcommand, "'ru'"},
      {{"runx"}, K::UnknownSubcommand},
      {{"leaf"}, K::UnknownSubcommand},
      {{"nest", "run"}, K::UnknownSubcommand},
      {{"--bogus", "run"}, K::UnexpectedArgument, "'--bogus'"},
  });
}

// Option forms, words beginning with "-", flags, repeats.
HARNESS_CASE(options_take_values_in_every_form) {
  // The value starts after the first "=", so --name=a=b gives "a=b". After a short name the "="
  // may be left out: -c5 and -c=5 both give 5. An empty value still counts as given, so --name=
  // keeps the default "anon" away. A lone "-" is an ordinary value.
  check_accepted({
      {{"run", "t", "--count", "5"}, "run{target=t count=5 mode=fast name=anon verbose=false}"},
      {{"run", "t", "--count=5"}, "run{target=t count=5 mode=fast name=anon verbose=false}"},
      {{"run", "t", "-c", "5"}, "run{target=t count=5 mode=fast name=anon verbose=false}"},
      {{"run", "t", "-c5"}, "run{target=t count=5 mode=fast name=anon verbose=false}"},
      {{"run", "t", "-c=5"}, "run{target=t count=5 mode=fast name=anon verbose=false}"},
      {{"run", "t", "--name="}, "run{target=t name= mode=fast verbose=false}"},
      {{"run", "t", "--name=a=b"}, "run{target=t name=a=b mode=fast verbose=false}"},
      {{"run", "t", "--name=-x"}, "run{target=t name=-x mode=fast verbose=false}"},
      {{"run", "t", "--name", "-"}, "run{target=t name=- mode=fast verbose=false}"},
      {{"run", "-"}, "run{target=- mode=fast name=anon verbose=false}"},
      {{"run", "--verbose", "t", "m"}, "run{verbose=true target=t mode=m name=anon}"},
      {{"run", "-v", "t"}, "run{verbose=true target=t mode=fast name=anon}"},
  });
}

HARNESS_CASE(option_words_fail_by_the_rules) {
  // When an option waits for its value, the next word is first checked as an option. An unknown
  // one, "-x", is itself reported as unexpected; a known one, "--verbose", means that the waiting
  // option lacks its value. The "--" word also leaves it without one. Messages use the long name
  // even when the short one was typed.
  check_refused({
      // A word beginning with "-" is read as an option, never as a value.
      {{"run", "t", "--name", "-x"}, K::UnexpectedArgument, "'-x'"},
      {{"run", "t", "--count", "-7"}, K::UnexpectedArgument, "'-7'"},
      {{"run", "t", "--name", "--verbose"}, K::MissingValue, "--name"},
      {{"run", "t", "--name", "--"}, K::MissingValue, "--name"},
      {{"run", "t", "--name"}, K::MissingValue, "--name <NAME>"},
      {{"run", "t", "-c"}, K::MissingValue, "--count"},
      {{"run", "t", "--bogus"}, K::UnexpectedArgument, "'--bogus'"},
      {{"run", "t", "--bogus=1"}, K::UnexpectedArgument, "'--bogus'"},
      {{"run", "t", "-x"}, K::UnexpectedArgument},
      {{"run", "t", "--Count", "1"}, K::UnexpectedArgument},
      // Flags take no value.
      {{"run", "t", "--verbose=1"}, K::UnexpectedValue, "'1'"},
      {{"run", "t", "--verbose="}, K::UnexpectedValue},
      {{"run", "t", "-v=1"}, K::UnexpectedValue},
      // Twice in one command.
      {{"run", "t", "--verbose", "-v"}, K::RepeatedArgument, "--verbose"},
      {{"run", "t", "--count", "1", "-c2"}, K::RepeatedArgument, "--count"},
      {{"run", "t", "--name=", "--name=x"}, K::RepeatedArgument},
      {{"list", "--all", "--all"}, K::RepeatedArgument},
  });
}

// Integer values through the parser, including the default text.
HARNESS_CASE(integer_values_are_checked_where_they_are_read) {
  // The "-0" is attached with "=" because a separate word beginning with "-" would be taken for an
  // option here, as "--count -7" is above.
  check_accepted({
      {{"run", "t", "--count", "+7"}, "run{target=t count=7 mode=fast name=anon verbose=false}"},
      {{"run", "t", "--count", "18446744073709551615"},
       "run{target=t count=18446744073709551615 mode=fast name=anon verbose=false}"},
      {{"run", "t", "--level", "4294967295"}, "run{target=t level=4294967295 mode=fast name=anon verbose=false}"},
      {{"run", "t", "--level=-0"}, "run{target=t level=0 mode=fast name=anon verbose=false}"},
  });
  // With "=" the text gets past the option check and reaches the integer reader, so "-7" is now a
  // bad value and not an unexpected argument. An empty value is refused as well, and does not
  // count as absent.
  check_refused({
      {{"run", "t", "--count=-7"}, K::BadValue, "'-7'"},
      {{"run", "t", "--count="}, K::BadValue},
      {{"run", "t", "--count", "18446744073709551616"}, K::BadValue, "--count <COUNT>"},
      {{"run", "t", "--count", "abc"}, K::BadValue},
      {{"run", "t", "--level", "4294967296"}, K::BadValue},
      {{"run", "t", "--level=-1"}, K::BadValue},
  });
}

// Positionals in order, lists, trailing lists.
HARNESS_CASE(positionals_fill_in_order_and_lists_take_the_rest) {
  // In the last row "a" starts the trailing list, and from then on every word belongs to it: "--"
  // does not end anything and "-h" does not ask for help.
  check_accepted({
      {{"run", "t", "m"}, "run{target=t mode=m name=anon verbose=false}"},
      {{"collect"}, "collect{}"},
      {{"collect", "a", "b", "c"}, "collect{items=a items=b items=c}"},
      {{"exec", "p"}, "exec{program=p}"},
      {{"exec", "p", "a", "-b", "--c=d", "--", "-h"}, "exec{program=p rest=a rest=-b rest=--c=d rest=-- rest=-h}"},
  });
  // "secret" has neither positionals nor subcommands, so a further word is an unexpected argument.
  // At the root, which has subcommands, a stray word is an unknown subcommand instead.
  check_refused({
      {{"run", "t", "m", "extra"}, K::UnexpectedArgument, "'extra'"},
      {{"list", "x"}, K::UnexpectedArgument},
      {{"secret", "x"}, K::UnexpectedArgument},
      // Before its first word a trailing list does not exempt "-" words.
      {{"exec", "p", "-b"}, K::UnexpectedArgument, "'-b'"},
      // A list that is not trailing never does.
      {{"collect", "a", "-b"}, K::UnexpectedArgument, "'-b'"},
  });
}

// "--" ends option parsing at its level.
HARNESS_CASE(double_hyphen_makes_later_words_values) {
  // Only the first "--" is a separator. In the last row the second one is stored as an item, and
  // "-b" after it as another.
  check_accepted({
      {{"run", "--", "-t"}, "run{target=-t mode=fast name=anon verbose=false}"},
      {{"run", "t", "--", "--verbose"}, "run{target=t mode=--verbose name=anon verbose=false}"},
      {{"collect", "--", "a", "--", "-b"}, "collect{items=a items=-- items=-b}"},
  });
  // After "--" a word can no longer choose a subcommand. The root and "nest" take no positionals,
  // so "run" and "leaf" have no place to go and are unexpected. The separator adds no room either:
  // with both positionals of "run" filled, "x" is refused.
  check_refused({
      {{"--", "run"}, K::UnexpectedArgument, "'run'"},
      {{"nest", "--", "leaf"}, K::UnexpectedArgument},
      {{"run", "t", "m", "--", "x"}, K::UnexpectedArgument},
  });
}

// Defaults, flags stored false, required arguments, bare
// commands, required subcommands, parent checked before its subcommand.
HARNESS_CASE(levels_are_checked_when_their_words_are_done) {
  // The order of the checks shows in the rows. "nest" both shows help when bare and requires a
  // subcommand, and with no words the help comes first. "pick" alone lacks both --from and a
  // subcommand, and the missing argument is the one reported.
  check_refused({
      {{}, K::HelpOnBareCommand, "Does things"},
      // "--" is a word: the command is not bare, but a required subcommand
      // still has to follow before it.
      {{"nest", "--"}, K::NoSubcommand},
      {{"nest"}, K::HelpOnBareCommand, "Nested"},
      {{"run"}, K::MissingArgument, "<TARGET>"},
      {{"run", "--verbose"}, K::MissingArgument, "<TARGET>"},
      {{"pick", "--from", "x"}, K::NoSubcommand},
      {{"pick"}, K::MissingArgument, "--from <FROM>"},
      // The parent's missing --from is found before the child's help is read.
      {{"pick", "one", "--help"}, K::MissingArgument, "--from"},
  });
  check_accepted({
      {{"pick", "--from", "x", "one"}, "pick{from=x one{}}"},
      // "--" alone is a word, so the root is not bare; it names no subcommand.
      {{"--"}, ""},
  });
}

HARNESS_CASE(a_default_passes_the_value_type_check) {
  static constexpr zarn::cmdline::Arg kArgs[] = {
      zarn::cmdline::Arg::option("n").long_name("n").value_type(zarn::cmdline::ValueType::U64).default_value("x1"),
  };
  zarn::cmdline::CommandTree tree;
  tree.root(zarn::cmdline::Command("tool").args(kArgs));
  // No words are given and the root does not ask for help when bare, so matching goes on to fill
  // in the default. That is where "x1" is read as a u64 and refused; building the tree raised no
  // objection.
  zarn::cmdline::Result<Matches> got = zarn::cmdline::match_words(tree, {});
  // A default that is no u64 fails.
  HARNESS_REQUIRE(!got.ok());
  HARNESS_CHECK(zarn::cmdline::kind_name(got.error().kind()) == "BadValue");
}

// Help and version end matching as soon as they are read.
HARNESS_CASE(help_and_version_take_effect_when_read) {
  // The order of the words decides: "--help --bogus" gives help, while "--bogus --help" fails at
  // the first word. Help needs no complete command, so "run --help" does not complain about
  // TARGET, and "-h" works even where --count waits for a value. The version is known at the root
  // only. The "help" command follows a path of names, including aliases and hidden commands, and
  // refuses a word that names no child.
  check_refused({
      {{"-h"}, K::HelpRequested, "Usage: tool [OPTIONS] <COMMAND>"},
      {{"--help"}, K::HelpRequested, "Does things"},
      {{"--help", "--bogus"}, K::HelpRequested},
      {{"--help", "bogus"}, K::HelpRequested},
      {{"run", "--help"}, K::HelpRequested, "Run a target"},
      {{"run", "-h", "x", "y", "z"}, K::HelpRequested, "Run a target"},
      {{"run", "t", "--count", "-h"}, K::HelpRequested, "Run a target"},
      {{"run", "t", "--bogus", "--help"}, K::UnexpectedArgument},
      {{"run", "--help=1"}, K::UnexpectedValue},
      {{"-V"}, K::VersionRequested, "tool 2.0"},
      {{"--version", "run"}, K::VersionRequested},
      {{"run", "-V"}, K::UnexpectedArgument, "'-V'"},
      {{"run", "--version"}, K::UnexpectedArgument},
      {{"help"}, K::HelpRequested, "Does things"},
      {{"help", "run"}, K::HelpRequested, "Run a target"},
      {{"help", "nest", "leaf"}, K::HelpRequested, "A leaf"},
      {{"help", "s"}, K::HelpRequested, "Hidden thing"},
      {{"help", "help"}, K::HelpRequested, "Print this message"},
      {{"nest", "help", "leaf"}, K::HelpRequested, "A leaf"},
      {{"help", "bogus"}, K::UnknownSubcommand, "'bogus'"},
      {{"help", "run", "more"}, K::UnknownSubcommand, "'more'"},
      {{"help", "--bogus"}, K::UnexpectedArgument},
      {{"help", "-h"}, K::HelpRequested, "Print this message"},
  });
}

HARNESS_CASE(failures_carry_the_usage_of_the_command_concerned) {
  struct Row {
    std::initializer_list<std::string_view> words;
    std::string_view usage;
  };
  // The usage belongs to the command whose words were being read. An unknown first word gives the
  // root's line, and a word too many after "leaf" gives the line of "leaf" with its full path.
  for (const Row& row : {
           Row{{"bogus"}, "Usage: tool [OPTIONS] <COMMAND>"},
           Row{{"run", "t", "--bogus"}, "Usage: tool run [OPTIONS] <TARGET> [MODE]"},
           Row{{"nest", "leaf", "a", "b"}, "Usage: tool nest leaf [OPTIONS] [X]"},
           Row{{"exec"}, "Usage: tool exec [OPTIONS] <PROGRAM> [REST]..."},
       }) {
    const std::string what = join(row.words);
    zarn::cmdline::Result<Matches> got = match(row.words);
    // An acceptance is turned into text too, so a row that unexpectedly matches shows its dump
    // where the usage should be.
    const std::string usage = got ? "accepted as " + dump(got.value()) : got.error().usage();
    HARNESS_INFO(what);
    HARNESS_CHECK(usage == row.usage);
  }
}

HARNESS_CASE(groups_place_no_constraint) {
  const zarn::cmdline::CommandTree& tree = fixture::tree();
  const zarn::cmdline::Command& run = tree.command(tree.find_subcommand(tree.root_id(), "run"));
  HARNESS_CHECK(run.group_id() == "Run");
  // Every argument of run is in its group.
  HARNESS_CHECK(run.group_members().size() == 6u);
  // All six arguments of the group are given in one command line. Nothing is left to a default, so
  // the dump follows the order of the words.
  check_accepted({{{"run", "t", "m", "-c1", "--level", "2", "--name", "n", "-v"},
                   "run{target=t mode=m count=1 level=2 name=n verbose=true}"}});
}

HARNESS_CASE(every_command_with_subcommands_has_help_last) {
  const zarn::cmdline::CommandTree& tree = fixture::tree();
  std::vector<std::string_view> names;
  for (zarn::cmdline::NodeId c : tree.children(tree.root_id())) names.push_back(tree.command(c).name());
  // Seven declared commands and the added "help" make eight; the hidden "secret" is still a child
  // and counts. Stopping here on a mismatch also keeps back() from being called on an empty
  // vector.
  HARNESS_REQUIRE(names.size() == 8u);
  HARNESS_CHECK(names.back() == "help");
  // A nested command gets help; a command without subcommands gets none.
  const zarn::cmdline::NodeId nest = tree.find_subcommand(tree.root_id(), "nest");
  HARNESS_CHECK(tree.find_subcommand(nest, "help") != zarn::cmdline::kNoNode);
  const zarn::cmdline::NodeId run = tree.find_subcommand(tree.root_id(), "run");
  HARNESS_CHECK(!tree.has_subcommands(run));
}

// ---- Grouped short flags, repeated options, counted flags, choices --------

namespace {

constexpr std::string_view kFormats[] = {"text", "json", "yaml"};
// A counted flag is stored as a number, 0 when absent, whereas "quiet" is true or false. Only
// "include" may be repeated among the options. "files" is a list but not trailing, so options are
// still recognized between and after its words.
constexpr zarn::cmdline::Arg kPack[] = {
    zarn::cmdline::Arg::flag("verbose").long_name("verbose").short_name('v').counted(),
    zarn::cmdline::Arg::flag("quiet").long_name("quiet").short_name('q'),
    zarn::cmdline::Arg::option("output").long_name("output").short_name('o').placeholder("FILE"),
    zarn::cmdline::Arg::option("include").long_name("include").short_name('I').placeholder("DIR").repeatable(),
    zarn::cmdline::Arg::option("format").long_name("format").short_name('f').placeholder("FORMAT").choices(kFormats)
        .default_value("text"),
    zarn::cmdline::Arg::positional("files").placeholder("FILES").many(),
};

// `pack`, with short flags grouped as new trees have them, or not.
zarn::cmdline::CommandTree pack_tree(bool grouped) {
  zarn::cmdline::CommandTree tree;
  tree.set_short_flag_groups(grouped);
  tree.root(zarn::cmdline::Command("pack").args(kPack));
  return tree;
}

}  // namespace

HARNESS_CASE(short_flags_group_where_the_tree_says_so) {
  const zarn::cmdline::CommandTree grouped = pack_tree(true);
  // A group is read letter by letter. Flags take one letter each, and the first option that needs
  // a value takes the rest: "-vofile" is -v and then -o with "file". If nothing is left, as in
  // "-vo", the next word is the value. Absent arguments follow in the order of declaration.
  check_accepted({
      {{"-vq"}, "verbose=1 quiet=true format=text"},
      {{"-qv", "-v"}, "quiet=true verbose=2 format=text"},
      {{"-vofile"}, "verbose=1 output=file quiet=false format=text"},
      {{"-vo", "file"}, "verbose=1 output=file quiet=false format=text"},
      {{"-vo=file"}, "verbose=1 output=file quiet=false format=text"},
      {{"-qI", "a", "x"}, "quiet=true include=a files=x verbose=0 format=text"},
  }, grouped);
  // An error names the letter concerned, not the whole group: "-vx" reports '-x'. A value after
  // "=" belongs to the last flag before it, so "-vq=1" blames --quiet. The built-in -h can be part
  // of a group too.
  check_refused({
      {{"-vx"}, K::UnexpectedArgument, "'-x'"},
      {{"-qq"}, K::RepeatedArgument, "'--quiet'"},
      {{"-q=1"}, K::UnexpectedValue, "'1' for '--quiet'"},
      {{"-vq=1"}, K::UnexpectedValue, "'1' for '--quiet'"},
      {{"-vo"}, K::MissingValue, "--output"},
      {{"-vh"}, K::HelpRequested, "Usage: pack"},
  }, grouped);
  // Without groups a short name is followed by its attached value, as before.
  const zarn::cmdline::CommandTree attached = pack_tree(false);
  check_accepted({
      {{"-ofile"}, "output=file verbose=0 quiet=false format=text"},
      {{"-v", "-v"}, "verbose=2 quiet=false format=text"},
  }, attached);
  // All text after the first letter is taken as its value here. "-vvv" is therefore -v with the
  // value 'vv', which a flag refuses, while separate "-v" words still count up.
  check_refused({
      {{"-vq"}, K::UnexpectedValue, "'q' for '--verbose'"},
      {{"-vvv"}, K::UnexpectedValue, "'vv'"},
  }, attached);
}

HARNESS_CASE(repeated_options_collect_in_order_and_flags_count) {
  const zarn::cmdline::CommandTree tree = pack_tree(true);
  check_accepted({
      {{}, "verbose=0 quiet=false format=text"},
      {{"-vvv"}, "verbose=3 quiet=false format=text"},
      {{"--verbose", "-v", "x", "--verbose"}, "verbose=3 files=x quiet=false format=text"},
  }, tree);
  // Each use of the option takes exactly one value, so "x" after "b" goes to the positional list.
  // The long, short, attached and "=" forms all add to the same list, and a positional between
  // them does not disturb its order.
  zarn::cmdline::Result<Matches> got = match({"-I", "a", "--include", "b", "x", "-Ic", "--include=d"}, tree);
  HARNESS_REQUIRE(got.ok());
  HARNESS_CHECK(got.value().take_all<std::string>("include") == std::vector<std::string>{"a", "b", "c", "d"});
  HARNESS_CHECK(got.value().take_all<std::string>("files") == std::vector<std::string>{"x"});
  // An option that is not repeatable is refused the second time, even when the two uses spell it
  // differently.
  check_refused({{{"--output", "a", "-o", "b"}, K::RepeatedArgument, "--output"}}, tree);
}

HARNESS_CASE(a_value_outside_the_choices_is_refused_with_them) {
  const zarn::cmdline::CommandTree tree = pack_tree(true);
  check_accepted({
      {{"--format", "json"}, "format=json verbose=0 quiet=false"},
      {{"-fyaml"}, "format=yaml verbose=0 quiet=false"},
  }, tree);
  // Choices are compared with regard to case, and the message lists them in the order of
  // declaration.
  check_refused({
      {{"--format", "JSON"}, K::BadValue, "invalid value 'JSON' for '--format <FORMAT>': expected one of 'text', 'json', 'yaml'"},
  }, tree);
  struct Row {
    std::string_view word, tip;
  };
  // "jsno" has two letters of "json" swapped and "yml" lacks one letter of "yaml", which is close
  // enough for a tip. "xml" is refused without one, so its expected tip is empty.
  for (const Row& row : {Row{"jsno", "a similar value exists: 'json'"}, Row{"yml", "a similar value exists: 'yaml'"},
                         Row{"xml", ""}}) {
    zarn::cmdline::Result<Matches> got = match({"-f", row.word}, tree);
    const std::string tip = got ? "accepted" : got.error().tip();
    HARNESS_CAPTURE(row.word);
    HARNESS_CHECK(tip == row.tip);
  }
}

// ---- Environment fallbacks, global options, signed and floating values --------

namespace {

// The two global arguments may also be given after the subcommand; level and ratio may not. The
// ratio has a variable and a default, and the variable is asked first. Both ends of a range belong
// to it.
constexpr zarn::cmdline::Arg kToolArgs[] = {
    zarn::cmdline::Arg::option("root").long_name("root").placeholder("DIR").env("TOOL_ROOT").global(),
    zarn::cmdline::Arg::flag("verbose").short_name('v').counted().global(),
    zarn::cmdline::Arg::option("level").long_name("level").placeholder("N").value_type(zarn::cmdline::ValueType::I64)
        .range(-3, 3).default_value("0"),
    zarn::cmdline::Arg::option("ratio").long_name("ratio").placeholder("R").value_type(zarn::cmdline::ValueType::F64)
        .range(0.0, 1.0).env("TOOL_RATIO").default_value("1"),
};
// The signed type matters for more than the range: it lets "-7" be read as the offset and not as
// an unknown option.
constexpr zarn::cmdline::Arg kToolInstallArgs[] = {
    zarn::cmdline::Arg::positional("offset").placeholder("OFFSET").value_type(zarn::cmdline::ValueType::I64),
    zarn::cmdline::Arg::flag("force").long_name("force"),
};

zarn::cmdline::CommandTree tool_tree() {
  zarn::cmdline::CommandTree tree;
  tree.root(zarn::cmdline::Command("tool").args(kToolArgs))
      .subcommand(zarn::cmdline::Command("install").args(kToolInstallArgs));
  return tree;
}

// The environment a row sees: "NAME=value" entries.
std::vector<std::string_view> g_environment;

const char* from_environment(const char* name) {
  // The returned pointer refers to this one string, so the next name that is found overwrites the
  // text. A result must be used or copied before the following lookup.
  static std::string value;
  for (std::string_view entry : g_environment) {
    // Each entry must contain "=", since the name ends and the value begins there. "TOOL_ROOT="
    // yields an empty string and not a null pointer, so treating an empty variable as unset is
    // left to the matching.
    if (entry.substr(0, entry.find('=')) == name) return (value = std::string(entry.substr(entry.find('=') + 1))).c_str();
  }
  return nullptr;
}

struct ToolRow {
  std::vector<std::string_view> environment;
  std::initializer_list<std::string_view> words;
  // The dump, or "refused, <kind>: <message>".
  std::string_view expected;
};

void check_tool(std::initializer_list<ToolRow> rows) {
  const zarn::cmdline::CommandTree tree = tool_tree();
  zarn::cmdline::Invocation invocation;
  // The lookup goes through this function, so the rows see only their own entries and do not
  // depend on the variables of the process running the tests.
  invocation.environment = &from_environment;
  for (const ToolRow& row : rows) {
    // The lookup function receives nothing but a name, so the row's entries have to be in place
    // before matching starts.
    g_environment = row.environment;
    zarn::cmdline::Result<Matches> got = zarn::cmdline::match_words(
        tree, std::span<const std::string_view>(row.words.begin(), row.words.size()), invocation);
    HARNESS_INFO(join(row.words) + " with " + std::to_string(row.environment.size()) + " variables");
    HARNESS_CHECK(accepted_as(got) == row.expected);
  }
}

}  // namespace

HARNESS_CASE(global_options_are_taken_below_the_command_that_declares_them) {
  // A global value is stored with the command that declares it: "install --root /r" puts root
  // outside install{...}. Global arguments that are absent are filled in after the root's own
  // defaults, which is why verbose=0 follows level and ratio. A counted flag adds up across
  // levels, so one -v above and one below give 2, while a second --root is a repetition.
  check_tool({
      {{}, {"--root", "/r", "install", "5"}, "root=/r level=0 ratio=1 verbose=0 install{offset=5 force=false}"},
      {{}, {"install", "--root", "/r", "-vv", "5"}, "level=0 ratio=1 root=/r verbose=2 install{offset=5 force=false}"},
      {{}, {"-v", "install", "-v", "5"}, "verbose=2 level=0 ratio=1 install{offset=5 force=false}"},
      // Given above and below, it is the same argument given twice.
      {{}, {"--root", "a", "install", "--root", "b", "1"},
       "refused, RepeatedArgument: the argument '--root <DIR>' cannot be used multiple times"},
      // Only a global option reaches down: --level is the root's own.
      {{}, {"install", "--level", "1", "5"}, "refused, UnexpectedArgument: unexpected argument '--level' found"},
  });
}

HARNESS_CASE(an_absent_argument_falls_back_on_its_environment_variable) {
  // In the first row the variable's 0.5 replaces the default 1. With empty variables ratio returns
  // to its default, and root, which has none, is absent from the dump. Values from a variable go
  // through the same reading and range checks as typed ones.
  check_tool({
      {{"TOOL_ROOT=/env", "TOOL_RATIO=0.5"}, {"install", "1"},
       "level=0 ratio=0.5 root=/env verbose=0 install{offset=1 force=false}"},
      // The command line wins; an empty variable counts as unset.
      {{"TOOL_ROOT=/env"}, {"install", "--root", "/given", "1"},
       "level=0 ratio=1 root=/given verbose=0 install{offset=1 force=false}"},
      {{"TOOL_ROOT=", "TOOL_RATIO="}, {"install", "1"}, "level=0 ratio=1 verbose=0 install{offset=1 force=false}"},
      // A bad value from the environment is refused naming the variable.
      {{"TOOL_RATIO=lots"}, {"install", "1"},
       "refused, BadValue: invalid value 'lots' for '$TOOL_RATIO': invalid float literal"},
      {{"TOOL_RATIO=2"}, {"install", "1"},
       "refused, BadValue: invalid value '2' for '$TOOL_RATIO': value is not in 0..=1"},
  });
}

HARNESS_CASE(signed_and_floating_values_are_read_and_held_to_their_range) {
  // For signed and floating types a separate word such as "-3" is accepted as a value, unlike the
  // unsigned "--count -7" above. The refusals differ by cause: "4" is readable but outside the
  // range, "2.5" is no integer, "nan" is not accepted as a float, and "1e999" exceeds a double.
  // 9223372036854775808 is one more than the largest i64.
  check_tool({
      {{}, {"--level", "-3", "--ratio", "0.25", "install", "-7"},
       "level=-3 ratio=0.25 verbose=0 install{offset=-7 force=false}"},
      {{}, {"--level=+3", "--ratio=1e-1", "install", "0"}, "level=3 ratio=0.1 verbose=0 install{offset=0 force=false}"},
      {{}, {"--level", "4", "install", "1"}, "refused, BadValue: invalid value '4' for '--level <N>': value is not in -3..=3"},
      {{}, {"--level", "2.5", "install", "1"}, "refused, BadValue: invalid value '2.5' for '--level <N>': invalid digit found in string"},
      {{}, {"--ratio", "-0.5", "install", "1"}, "refused, BadValue: invalid value '-0.5' for '--ratio <R>': value is not in 0..=1"},
      {{}, {"--ratio", "nan", "install", "1"}, "refused, BadValue: invalid value 'nan' for '--ratio <R>': invalid float literal"},
      {{}, {"--ratio", "1e999", "install", "1"},
       "refused, BadValue: invalid value '1e999' for '--ratio <R>': number too large to fit in target type"},
      {{}, {"install", "9223372036854775808"},
       "refused, BadValue: invalid value '9223372036854775808' for '[OFFSET]': number too large to fit in target type"},
  });
}

namespace {

// LC_NUMERIC set to a locale whose decimal point is a comma while this lives,
// as a program that takes its locale from the environment may have it, and
// put back afterwards; inactive where the system has no such locale.
class DecimalCommaLocale {
 public:
  // With a null name setlocale only reports the current setting. The text is copied into a string
  // because later calls may overwrite the buffer it points to.
  DecimalCommaLocale() : saved_(std::setlocale(LC_NUMERIC, nullptr)) {
    // The same locale has different names on different systems, so several are tried in turn.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de-DE", "German_Germany.1252"}) {
      // The decimal point is looked up after the locale is set, because localeconv describes the
      // current one. A name that is accepted but does not bring a comma does not count.
      if (std::setlocale(LC_NUMERIC, name) != nullptr && std::string_view(std::localeconv()->decimal_point) == ",") {
        active_ = true;
        return;
      }
    }
    // A candidate may have been set and then rejected for its decimal point, so the earlier locale
    // is put back here as well.
    std::setlocale(LC_NUMERIC, saved_.c_str());
  }
  // The locale belongs to the whole process, so without this the cases that run later would print
  // and read numbers with a comma. In an inactive object it merely sets the same locale again.
  ~DecimalCommaLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
  // A copy would restore the locale at the end of its own life, possibly while the first object is
  // still in use.
  DecimalCommaLocale(const DecimalCommaLocale&) = delete;
  DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;
  bool active() const { return active_; }

 private:
  std::string saved_;
  bool active_ = false;
};

constexpr zarn::cmdline::Arg kRatioArgs[] = {
    zarn::cmdline::Arg::option("ratio").long_name("ratio").placeholder("R").value_type(zarn::cmdline::ValueType::F64)
        .range(0.25, 1.5),
};

}  // namespace

HARNESS_CASE(floating_values_keep_the_point_under_a_locale_with_a_decimal_comma) {
  // Declared first, so the comma is in force during both the matching and the checks below.
  const DecimalCommaLocale comma;
  if (!comma.active()) HARNESS_SKIP("no locale with a decimal comma is installed");
  zarn::cmdline::CommandTree tree;
  tree.root(zarn::cmdline::Command("calc").args(kRatioArgs));
  struct Row {
    std::string_view word;
    double value;              // when accepted
    std::string_view refusal;  // the message, when refused
  };
  // A reader that followed the locale would stop at the point in "0.5" and would accept "0,5"; the
  // rows expect the opposite. The message for "2.5" shows that the bounds are also written with a
  // point. The accepted values are exact in binary, so they can be compared with ==.
  for (const Row& row : {Row{"0.5", 0.5, ""}, Row{".75", 0.75, ""}, Row{"1.25e0", 1.25, ""},
                         Row{"2.5", 0, "invalid value '2.5' for '--ratio <R>': value is not in 0.25..=1.5"},
                         Row{"0,5", 0, "invalid value '0,5' for '--ratio <R>': invalid float literal"}}) {
    HARNESS_CAPTURE(row.word);
    zarn::cmdline::Result<Matches> got = match({"--ratio", row.word}, tree);
    if (!row.refusal.empty()) {
      HARNESS_REQUIRE(!got.ok());
      HARNESS_CHECK(got.error().message() == row.refusal);
      // A refused result holds no matches, so the row ends here.
      continue;
    }
    HARNESS_REQUIRE(got.ok());
    // The record is read directly and not through dump, whose %g would print the value with a
    // comma under this locale.
    const std::span<const Recorder::Record> records = Recorder::records(got.value());
    // The command has a single argument, so exactly one record is expected; this also makes the
    // index below valid.
    HARNESS_REQUIRE(records.size() == 1u);
    HARNESS_CHECK(std::bit_cast<double>(records[0].number) == row.value);
  }
}
