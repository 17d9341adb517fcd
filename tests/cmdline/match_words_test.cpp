// The matching rules, one table row per command line: either the whole match
// result, written as a dump, or the failure kind (and a text its message holds).
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "cmdline/match_words.hpp"
#include "harness/check.hpp"
#include "harness/declare.hpp"
#include "harness/failure.hpp"
#include "harness/run_harness.hpp"
#include "tests/cmdline/fixture_tree.hpp"

namespace {

using cmdline::Matches;
using cmdline::ParseErrorKind;
using K = ParseErrorKind;

// "id=value" for every stored value (every word of a list) in storage order,
// then the subcommand as
// "name{...}". Consumes the subcommand.
std::string dump(Matches& m) {
  std::string out;
  for (const Matches::Value& v : m.values()) {
    if (v.is_list) {
      // A list's words, each as if stored alone.
      for (const std::string& word : v.words) out += (out.empty() ? "" : " ") + std::string(v.id) + '=' + word;
      continue;
    }
    if (!out.empty()) out += ' ';
    out += v.id;
    out += '=';
    switch (v.type) {
      case cmdline::ValueType::Text:
      case cmdline::ValueType::Path: out += v.text; break;
      case cmdline::ValueType::U64:
      case cmdline::ValueType::U32: out += std::to_string(v.number); break;
      case cmdline::ValueType::Bool: out += v.number ? "true" : "false"; break;
    }
  }
  if (std::optional<cmdline::SubcommandMatch> sub = m.take_subcommand()) {
    if (!out.empty()) out += ' ';
    out += sub->name;
    out += '{' + dump(sub->matches) + '}';
  }
  return out;
}

std::string join(std::initializer_list<std::string_view> words) {
  std::string out;
  for (std::string_view w : words) out += (out.empty() ? "" : " ") + std::string(w);
  return "[" + out + "]";
}

cmdline::Result<Matches> match(std::initializer_list<std::string_view> words) {
  cmdline::CommandTree tree;
  fixture::build(tree);
  return cmdline::match_words(tree, std::span<const std::string_view>(words.begin(), words.size()));
}

struct Accepted {
  std::initializer_list<std::string_view> words;
  std::string_view expected;
};

void check_accepted(std::initializer_list<Accepted> rows) {
  for (const Accepted& row : rows) {
    cmdline::Result<Matches> got = match(row.words);
    if (!got) harness::fail(join(row.words) + ": refused: " + got.error().message());
    harness::check_eq(dump(got.value()), std::string(row.expected), join(row.words));
  }
}

struct Refused {
  std::initializer_list<std::string_view> words;
  ParseErrorKind kind;
  std::string_view message_holds = {};
};

void check_refused(std::initializer_list<Refused> rows) {
  for (const Refused& row : rows) {
    cmdline::Result<Matches> got = match(row.words);
    if (got) harness::fail(join(row.words) + ": accepted as " + dump(got.value()));
    const cmdline::ParseError& error = got.error();
    harness::check_eq(cmdline::kind_name(error.kind()), cmdline::kind_name(row.kind), join(row.words));
    harness::check(error.message().find(row.message_holds) != std::string::npos, "message holds text",
                   join(row.words) + ": \"" + std::string(row.message_holds) + "\" not in \"" + error.message() + "\"");
  }
}

// Rules 1 and 2: the first plain word names a subcommand, exactly; later words
// belong to it; aliases report the canonical name.
void subcommands_are_chosen_by_exact_name_or_alias() {
  check_accepted({
      {{"run", "a"}, "run{target=a mode=fast name=anon verbose=false}"},
      {{"list"}, "list{all=false}"},
      {{"s"}, "secret{}"},
      {{"secret"}, "secret{}"},
      {{"nest", "leaf", "x1"}, "nest{leaf{x=x1}}"},
  });
}

void subcommand_words_fail_unless_exact() {
  check_refused({
      {{"RUN"}, K::UnknownSubcommand, "'RUN'"},
      {{"ru"}, K::UnknownSubcommand, "'ru'"},
      {{"runx"}, K::UnknownSubcommand},
      {{"leaf"}, K::UnknownSubcommand},
      {{"nest", "run"}, K::UnknownSubcommand},
      {{"--bogus", "run"}, K::UnexpectedArgument, "'--bogus'"},
  });
}

// Rules 3 to 6: option forms, words beginning with "-", flags, repeats.
void options_take_values_in_every_form() {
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

void option_words_fail_by_the_rules() {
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
void integer_values_are_checked_where_they_are_read() {
  check_accepted({
      {{"run", "t", "--count", "+7"}, "run{target=t count=7 mode=fast name=anon verbose=false}"},
      {{"run", "t", "--count", "18446744073709551615"},
       "run{target=t count=18446744073709551615 mode=fast name=anon verbose=false}"},
      {{"run", "t", "--level", "4294967295"}, "run{target=t level=4294967295 mode=fast name=anon verbose=false}"},
      {{"run", "t", "--level=-0"}, "run{target=t level=0 mode=fast name=anon verbose=false}"},
  });
  check_refused({
      {{"run", "t", "--count=-7"}, K::BadValue, "'-7'"},
      {{"run", "t", "--count="}, K::BadValue},
      {{"run", "t", "--count", "18446744073709551616"}, K::BadValue, "--count <COUNT>"},
      {{"run", "t", "--count", "abc"}, K::BadValue},
      {{"run", "t", "--level", "4294967296"}, K::BadValue},
      {{"run", "t", "--level=-1"}, K::BadValue},
  });
}

// Rule 7: positionals in order, lists, trailing lists.
void positionals_fill_in_order_and_lists_take_the_rest() {
  check_accepted({
      {{"run", "t", "m"}, "run{target=t mode=m name=anon verbose=false}"},
      {{"collect"}, "collect{}"},
      {{"collect", "a", "b", "c"}, "collect{items=a items=b items=c}"},
      {{"exec", "p"}, "exec{program=p}"},
      {{"exec", "p", "a", "-b", "--c=d", "--", "-h"}, "exec{program=p rest=a rest=-b rest=--c=d rest=-- rest=-h}"},
  });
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

// Rule 8: "--" ends option parsing at its level.
void double_hyphen_makes_later_words_values() {
  check_accepted({
      {{"run", "--", "-t"}, "run{target=-t mode=fast name=anon verbose=false}"},
      {{"run", "t", "--", "--verbose"}, "run{target=t mode=--verbose name=anon verbose=false}"},
      {{"collect", "--", "a", "--", "-b"}, "collect{items=a items=-- items=-b}"},
  });
  check_refused({
      {{"--", "run"}, K::UnexpectedArgument, "'run'"},
      {{"nest", "--", "leaf"}, K::UnexpectedArgument},
      {{"run", "t", "m", "--", "x"}, K::UnexpectedArgument},
  });
}

// Rules 9 and 10: defaults, flags stored false, required arguments, bare
// commands, required subcommands, parent checked before its subcommand.
void levels_are_checked_when_their_words_are_done() {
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

void a_default_passes_the_value_type_check() {
  static constexpr cmdline::Arg kArgs[] = {
      cmdline::Arg::option("n").long_name("n").value_type(cmdline::ValueType::U64).default_value("x1"),
  };
  cmdline::CommandTree tree;
  tree.root("tool").args(kArgs);
  cmdline::Result<Matches> got = cmdline::match_words(tree, {});
  harness::check(!got.ok(), "a default that is no u64 fails");
  harness::check_eq(cmdline::kind_name(got.error().kind()), std::string_view("BadValue"));
}

// Rule 11: help and version end matching as soon as they are read.
void help_and_version_take_effect_when_read() {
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

void failures_carry_the_usage_of_the_command_concerned() {
  struct Row {
    std::initializer_list<std::string_view> words;
    std::string_view usage;
  };
  for (const Row& row : {
           Row{{"bogus"}, "Usage: tool [OPTIONS] <COMMAND>"},
           Row{{"run", "t", "--bogus"}, "Usage: tool run [OPTIONS] <TARGET> [MODE]"},
           Row{{"nest", "leaf", "a", "b"}, "Usage: tool nest leaf [OPTIONS] [X]"},
           Row{{"exec"}, "Usage: tool exec [OPTIONS] <PROGRAM> [REST]..."},
       }) {
    cmdline::Result<Matches> got = match(row.words);
    harness::check(!got.ok(), "refused", join(row.words));
    harness::check_eq(got.error().usage(), std::string(row.usage), join(row.words));
  }
}

void groups_place_no_constraint() {
  cmdline::CommandTree tree;
  fixture::build(tree);
  const cmdline::CommandNode& run = tree.command(tree.find_subcommand(tree.root_id(), "run"));
  harness::check_eq(run.group_id(), std::string_view("Run"));
  harness::check_eq(run.group_members().size(), std::size_t{6}, "every argument of run is in its group");
  check_accepted({{{"run", "t", "m", "-c1", "--level", "2", "--name", "n", "-v"},
                   "run{target=t mode=m count=1 level=2 name=n verbose=true}"}});
}

void completion_adds_help_last_and_once() {
  cmdline::CommandTree tree;
  fixture::build(tree);
  tree.complete();
  tree.complete();
  std::vector<std::string_view> names;
  for (cmdline::NodeId c : tree.children(tree.root_id())) names.push_back(tree.command(c).name());
  harness::check_eq(names.size(), std::size_t{8});
  harness::check_eq(names.back(), std::string_view("help"));
  const cmdline::NodeId nest = tree.find_subcommand(tree.root_id(), "nest");
  harness::check(tree.find_subcommand(nest, "help") != cmdline::kNoNode, "nested command gets help");
  const cmdline::NodeId run = tree.find_subcommand(tree.root_id(), "run");
  harness::check(!tree.command(run).has_subcommands(), "commands without subcommands get none");
}

constexpr harness::TestDescriptor tests[] = {
    harness::test("subcommands_are_chosen_by_exact_name_or_alias", &subcommands_are_chosen_by_exact_name_or_alias),
    harness::test("subcommand_words_fail_unless_exact", &subcommand_words_fail_unless_exact),
    harness::test("options_take_values_in_every_form", &options_take_values_in_every_form),
    harness::test("option_words_fail_by_the_rules", &option_words_fail_by_the_rules),
    harness::test("integer_values_are_checked_where_they_are_read", &integer_values_are_checked_where_they_are_read),
    harness::test("positionals_fill_in_order_and_lists_take_the_rest",
                  &positionals_fill_in_order_and_lists_take_the_rest),
    harness::test("double_hyphen_makes_later_words_values", &double_hyphen_makes_later_words_values),
    harness::test("levels_are_checked_when_their_words_are_done", &levels_are_checked_when_their_words_are_done),
    harness::test("a_default_passes_the_value_type_check", &a_default_passes_the_value_type_check),
    harness::test("help_and_version_take_effect_when_read", &help_and_version_take_effect_when_read),
    harness::test("failures_carry_the_usage_of_the_command_concerned",
                  &failures_carry_the_usage_of_the_command_concerned),
    harness::test("groups_place_no_constraint", &groups_place_no_constraint),
    harness::test("completion_adds_help_last_and_once", &completion_adds_help_last_and_once),
};

}  // namespace

int main(int argc, char** argv) { return harness::main(argc, argv, tests); }
