// Declaring trees: any size, any number of aliases and groups, the refusal of
// a declaration that cannot work (with a message naming both parties), and
// one declared tree shared by matching on several threads.
#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "zarn/cmdline/help_format.hpp"
#include "zarn/cmdline/match_words.hpp"
#include "zarn/cmdline/command_tree.hpp"
#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"
#include "tests/cmdline/fixture_tree.hpp"

namespace {

using zarn::cmdline::Arg;
using zarn::cmdline::Command;
using zarn::cmdline::CommandBuilder;
using zarn::cmdline::CommandTree;
using zarn::cmdline::ValueType;

// The chosen subcommands from the root down, joined by blanks, or the failure.
std::string chosen(const CommandTree& tree, std::vector<std::string_view> words) {
  // The prefix on a failure keeps it apart from every real path, including the empty one returned
  // when no subcommand was chosen.
  zarn::cmdline::Result<zarn::cmdline::Matches> got = zarn::cmdline::match_words(tree, words);
  if (!got) return "refused: " + got.error().message();
  std::string path;
  zarn::cmdline::Matches level = std::move(got.value());
  // Each pass takes the nested match out of the current level, appends its name and makes its
  // matches the next level, until a level has no subcommand. The words a19 b0 c19 x give "a19 b0
  // c19": x is a positional, so it never appears in the path.
  while (std::optional<zarn::cmdline::SubcommandMatch> sub = level.take_subcommand()) {
    path += (path.empty() ? "" : " ") + std::string(sub->name);
    level = std::move(sub->matches);
  }
  return path;
}

// Names made at run time for trees of many commands; a deque keeps each in place.
struct Names {
  // The views returned below point into these strings. A short string may keep its characters
  // inside the object itself, so a container that moves its elements while growing, such as a
  // vector, would leave earlier views dangling.
  std::deque<std::string> texts;
  std::string_view operator()(std::string text) { return texts.emplace_back(std::move(text)); }
};

// The positional may be left out: the cases below match c999 with no word after it, and c0 with
// one.
constexpr Arg kLeafArgs[] = {Arg::positional("x").placeholder("X")};

}  // namespace

HARNESS_CASE(trees_of_any_size_parse) {
  // Declared before both trees, so it is destroyed after them and the names outlast any view a
  // tree holds.
  Names names;
  CommandTree wide;
  CommandBuilder root = wide.root(Command("wide"));
  // The names run from c0 to c999, which makes c1000 below the first one that must be refused.
  for (int i = 0; i < 1000; ++i) root.subcommand(Command(names("c" + std::to_string(i))).args(kLeafArgs));
  HARNESS_REQUIRE(wide.error() == nullptr);
  // 1,000 subcommands and the automatic help.
  HARNESS_CHECK(wide.children(wide.root_id()).size() == 1001u);
  // First and last subcommand are both looked up, so a limit on the number of children would show
  // at the far end.
  HARNESS_CHECK(chosen(wide, {"c0", "a"}) == "c0");
  HARNESS_CHECK(chosen(wide, {"c999"}) == "c999");
  HARNESS_CHECK(chosen(wide, {"c1000"}) == "refused: the subcommand 'c1000' wasn't recognized");
  // The line breaks on both sides require c999 to fill a help line alone after its two-blank
  // indent, so a mere mention inside other text does not pass.
  HARNESS_CHECK(zarn::cmdline::help_text(wide, wide.root_id()).find("\n  c999\n") != std::string::npos);

  // Three levels of twenty under the root: 8,421 commands with the helps.
  CommandTree deep;
  CommandBuilder top = deep.root(Command("deep"));
  for (int i = 0; i < 20; ++i) {
    // The names b0 to b19 recur under every parent, and c0 to c19 under every one of those. That
    // is accepted because names have to differ only among siblings. The outer builders also stay
    // in use while the tree grows beneath them, so a builder must survive later additions.
    CommandBuilder one = top.subcommand(Command(names("a" + std::to_string(i))));
    for (int j = 0; j < 20; ++j) {
      CommandBuilder two = one.subcommand(Command(names("b" + std::to_string(j))));
      for (int k = 0; k < 20; ++k) two.subcommand(Command(names("c" + std::to_string(k))).args(kLeafArgs));
    }
  }
  HARNESS_REQUIRE(deep.error() == nullptr);
  // The terms are the root, the three levels, then one automatic help for each command that has
  // subcommands: 1 for the root, 20 for the first level and 400 for the second. The leaves have
  // none and get no help. That makes 8,421 declared commands and 421 helps, 8,842 in all.
  HARNESS_CHECK(deep.size() == 1u + 20u + 400u + 8000u + 1u + 20u + 400u);
  HARNESS_CHECK(chosen(deep, {"a19", "b0", "c19", "x"}) == "a19 b0 c19");
  HARNESS_CHECK(chosen(deep, {"a7", "b19", "c0"}) == "a7 b19 c0");
  // The inner lookup finds a3 under the root and its id is the parent for finding b4. The usage
  // line must then spell the whole path from the root, not just the last name.
  HARNESS_CHECK(zarn::cmdline::usage_line(deep, deep.find_subcommand(deep.find_subcommand(deep.root_id(), "a3"), "b4")) ==
                "Usage: deep a3 b4 [OPTIONS] [COMMAND]");
}

HARNESS_CASE(a_command_has_any_number_of_aliases_and_groups) {
  // Eight aliases go in as a table because chaining alias() stops at four, a limit the refusal
  // table below pins. With the four chained ones the command has 12.
  static constexpr std::string_view kMore[] = {"f", "g", "h", "i", "j", "k", "l", "m"};
  // Flags a and d share the group "first" without standing next to each other, and e names no
  // group, so both cases are covered.
  static constexpr Arg kGrouped[] = {
      Arg::flag("a").long_name("a").group("first"),  Arg::flag("b").long_name("b").group("second"),
      Arg::flag("c").long_name("c").group("third"),  Arg::flag("d").long_name("d").group("first"),
      Arg::flag("e").long_name("e"),
  };
  CommandTree tree;
  CommandBuilder root = tree.root(Command("tool"));
  root.subcommand(Command("many").alias("b").alias("c").alias("d").alias("e").aliases(kMore).group("all")
                      .args(kGrouped));
  root.subcommand(Command("other"));
  HARNESS_REQUIRE(tree.error() == nullptr);
  // These are the command's own name, then the first and last chained alias, then the first and
  // last alias from the table.
  for (std::string_view word : {"many", "b", "e", "f", "m"}) {
    HARNESS_CAPTURE(word);
    HARNESS_CHECK(chosen(tree, {word}) == "many");
  }
  const Command& many = tree.command(tree.find_subcommand(tree.root_id(), "many"));
  HARNESS_CHECK(many.alias_count() == 12u);
  std::string groups;
  // A dash stands for an empty group, so an argument without one still shows up in the joined
  // text.
  for (const Arg& def : many.args()) groups += std::string(def.group().empty() ? "-" : def.group()) + ' ';
  HARNESS_CHECK(groups == "first second third first - ");
  HARNESS_CHECK(many.group_id() == "all");
  // All five arguments belong to the command's group "all", including the four that name a group
  // of their own.
  HARNESS_CHECK(many.group_members().size() == 5u);
}

namespace {

// One declaration that must be refused: declare builds it on an empty tree, message is the full
// text expected, and name labels the row when it fails.
struct Refusal {
  std::string_view name;
  std::function<void(CommandTree&)> declare;
  std::string_view message;
};

// The ids differ, so the shared long name is the only clash and the message can tell the two apart
// by id.
constexpr Arg kSameLong[] = {
    Arg::option("count").long_name("count").placeholder("N"),
    Arg::option("amount").long_name("count").placeholder("N"),
};
// Here the id is what clashes, so the message has to name the two flags by their spellings,
// --quiet and -q, instead.
constexpr Arg kSameId[] = {Arg::flag("quiet").long_name("quiet"), Arg::flag("quiet").short_name('q')};
constexpr Arg kSameShort[] = {Arg::flag("verbose").short_name('v'), Arg::flag("version").long_name("vers").short_name('v')};
constexpr Arg kAfterList[] = {Arg::positional("items").placeholder("ITEMS").many(), Arg::positional("last")};
constexpr Arg kNoName[] = {Arg::option("depth")};
constexpr Arg kFlagWithDefault[] = {Arg::flag("fast").long_name("fast").default_value("1")};
// Repeating makes the option a list, and lists hold text or paths, so the U32 type is what gets
// refused.
constexpr Arg kNumberList[] = {Arg::option("port").long_name("port").value_type(ValueType::U32).repeatable()};
constexpr std::string_view kColors[] = {"red", "green"};
constexpr Arg kDefaultNotAChoice[] = {Arg::option("color").long_name("color").choices(kColors).default_value("blue")};
constexpr Arg kTakesHelp[] = {Arg::flag("hush").short_name('h')};
constexpr Arg kPositional[] = {Arg::positional("file").placeholder("FILE")};
// No value type is set, so the option holds text, and a range applies only to i64 and f64 values.
constexpr Arg kTextRange[] = {Arg::option("name").long_name("name").range(1, 5)};
// The bound 0.5 is no whole number, which an I64 option cannot accept; the upper bound 2 alone
// would not be a problem.
constexpr Arg kFractionOnWhole[] = {Arg::option("n").long_name("n").value_type(ValueType::I64).range(0.5, 2)};
constexpr Arg kSwappedRange[] = {Arg::option("r").long_name("r").value_type(ValueType::F64).range(1.5, -1.5)};
constexpr Arg kFlagWithEnv[] = {Arg::flag("quiet").long_name("quiet").env("QUIET")};
constexpr Arg kListWithEnv[] = {Arg::option("tag").long_name("tag").repeatable().env("TAGS")};
constexpr Arg kGlobalPositional[] = {Arg::positional("file").placeholder("FILE").global()};

const Refusal kRefusals[] = {
    {"two arguments with one long name",
     [](CommandTree& t) { t.root(Command("tool")).subcommand(Command("run").args(kSameLong)); },
     "the arguments 'count' and 'amount' of 'tool run' share the long name '--count'"},
    {"two arguments with one id", [](CommandTree& t) { t.root(Command("tool").args(kSameId)); },
     "the arguments '--quiet' and '-q' of 'tool' share the id 'quiet'"},
    {"two arguments with one short name", [](CommandTree& t) { t.root(Command("tool").args(kSameShort)); },
     "the arguments 'verbose' and 'version' of 'tool' share the short name '-v'"},
    {"an alias equal to a sibling's name",
     [](CommandTree& t) {
       // The order of these declarations picks the check. Here the name add exists before the
       // alias arrives; in the next row the alias ls exists before the name. Each direction has
       // its own message, and the command declared second is its subject.
       CommandBuilder root = t.root(Command("tool"));
       root.subcommand(Command("add"));
       root.subcommand(Command("list").alias("add"));
     },
     "the alias 'add' of 'tool list' is the name of its sibling 'tool add'"},
    {"a name equal to a sibling's alias",
     [](CommandTree& t) {
       CommandBuilder root = t.root(Command("tool"));
       root.subcommand(Command("list").alias("ls"));
       root.subcommand(Command("ls"));
     },
     "the name of 'tool ls' is an alias of its sibling 'tool list'"},
    {"an alias shared by two siblings",
     [](CommandTree& t) {
       // Neither name clashes with anything here; only the alias l is common to both, which is a
       // third check with its own wording.
       CommandBuilder root = t.root(Command("tool"));
       root.subcommand(Command("list").alias("l"));
       root.subcommand(Command("look").alias("l"));
     },
     "the alias 'l' of 'tool look' is also an alias of its sibling 'tool list'"},
    {"two subcommands with one name",
     [](CommandTree& t) {
       CommandBuilder root = t.root(Command("tool"));
       root.subcommand(Command("go"));
       root.subcommand(Command("go"));
     },
     "two subcommands of 'tool' are named 'go'"},
    {"a second root", [](CommandTree& t) { t.root(Command("tool")).tree().root(Command("again")); },
     "a tree has one root: 'again' comes second"},
    {"a subcommand named help",
     [](CommandTree& t) { t.root(Command("tool")).subcommand(Command("assist").alias("help")); },
     "the subcommand 'tool assist' answers to 'help', the name of the automatic help subcommand"},
    {"a positional after a list", [](CommandTree& t) { t.root(Command("tool").args(kAfterList)); },
     "the positional '[last]' of 'tool' follows the list '[ITEMS]...', which takes every remaining word"},
    {"positionals and subcommands",
     [](CommandTree& t) { t.root(Command("tool").args(kPositional)).subcommand(Command("sub")); },
     "the command 'tool' takes the positional 'file', so it cannot have the subcommand 'sub' as well"},
    {"an option without a name", [](CommandTree& t) { t.root(Command("tool").args(kNoName)); },
     "the option 'depth' of 'tool' has neither a long nor a short name"},
    {"a flag with a default", [](CommandTree& t) { t.root(Command("tool").args(kFlagWithDefault)); },
     "the flag '--fast' of 'tool' takes no value, so it has no value type, default, choices, list or requirement"},
    {"a list of numbers", [](CommandTree& t) { t.root(Command("tool").args(kNumberList)); },
     "the option '--port <port>' of 'tool' is a list, which holds text or paths, not u32"},
    {"a default outside the choices", [](CommandTree& t) { t.root(Command("tool").args(kDefaultNotAChoice)); },
     "the option '--color <color>' of 'tool' defaults to 'blue', which is not one of its choices"},
    {"a range on text", [](CommandTree& t) { t.root(Command("tool").args(kTextRange)); },
     "the option '--name <name>' of 'tool' has a range, which only i64 and f64 values take"},
    {"a fractional range on whole numbers", [](CommandTree& t) { t.root(Command("tool").args(kFractionOnWhole)); },
     "the option '--n <n>' of 'tool' takes i64 values but has a range with a fractional bound"},
    {"a range upside down", [](CommandTree& t) { t.root(Command("tool").args(kSwappedRange)); },
     "the option '--r <r>' of 'tool' has a range whose least value is above its greatest"},
    {"a flag from the environment", [](CommandTree& t) { t.root(Command("tool").args(kFlagWithEnv)); },
     "the flag '--quiet' of 'tool' takes no value, so it cannot fall back on an environment variable"},
    {"a list from the environment", [](CommandTree& t) { t.root(Command("tool").args(kListWithEnv)); },
     "the option '--tag <tag>' of 'tool' takes a list, so it cannot fall back on an environment variable"},
    {"a global positional", [](CommandTree& t) { t.root(Command("tool").args(kGlobalPositional)); },
     "the positional '[FILE]' of 'tool' is global, which only an option or flag can be"},
    {"a name of the automatic help", [](CommandTree& t) { t.root(Command("tool").args(kTakesHelp)); },
     "the flag '-h' of 'tool' takes a name of the automatic help (-h, --help)"},
    {"too many aliases chained",
     [](CommandTree& t) { t.root(Command("tool")).subcommand(Command("x").alias("a").alias("b").alias("c").alias("d").alias("e")); },
     "the command 'tool x' chains more than 4 aliases; give them as a table with aliases()"},
    {"a second group",
     [](CommandTree& t) { t.root(Command("tool").group("One").group("Two")); },
     "the command 'tool' declares a second group 'Two'; name further groups on the arguments"},
};

}  // namespace

HARNESS_CASE(declarations_that_cannot_work_are_refused_naming_both) {
  for (const Refusal& row : kRefusals) {
    // Every row needs a fresh tree, because a tree keeps its first refusal and would report that
    // one for all later rows.
    CommandTree tree;
    row.declare(tree);
    // A declaration that is wrongly accepted becomes the text "accepted", so it fails the
    // comparison instead of dereferencing a null error.
    const std::string got = tree.error() ? tree.error()->message() : "accepted";
    HARNESS_CAPTURE(row.name);
    HARNESS_CHECK(got == row.message);
    // A refused tree reads no word: matching gives the refusal itself.
    const zarn::cmdline::Result<zarn::cmdline::Matches> matched = zarn::cmdline::match_words(tree, {});
    const std::string kind = matched ? "accepted" : std::string(zarn::cmdline::kind_name(matched.error().kind()));
    HARNESS_CHECK(kind == "BadDeclaration");
  }
}

HARNESS_CASE(the_first_refusal_is_kept_and_later_declarations_still_chain) {
  CommandTree tree;
  CommandBuilder root = tree.root(Command("tool"));
  root.subcommand(Command("a"));
  // The second a is the first refusal. The option without a name on the next line would be refused
  // on its own too, but must not replace the stored message.
  root.subcommand(Command("a"));
  CommandBuilder b = root.subcommand(Command("b").args(kNoName));
  // The builder returned by a refused declaration still takes a child, so chained calls need no
  // check after each step.
  b.subcommand(Command("leaf"));
  HARNESS_REQUIRE(tree.error() != nullptr);
  HARNESS_CHECK(tree.error()->message() == "two subcommands of 'tool' are named 'a'");
  // The refused command is still stored under its own id with its child attached, which is what
  // keeps the builder's id usable.
  HARNESS_CHECK(tree.command(b.id()).name() == "b");
  HARNESS_CHECK(tree.has_subcommands(b.id()));
}

// One tree, declared once, answers many threads at once the same as one.
HARNESS_CASE(one_tree_serves_many_threads) {
  const CommandTree& tree = fixture::tree();
  const std::vector<std::vector<std::string_view>> lines = {
      {"run", "t", "-c", "3"}, {"nest", "leaf", "x"}, {"rnu"}, {"help", "run"}, {"pick", "--from", "f", "one"}};
  // The single-threaded answers are taken before any thread starts and serve as the expected
  // values, so no result has to be spelled out here.
  std::vector<std::string> alone;
  for (const auto& words : lines) alone.push_back(chosen(tree, words));
  // Each thread appends to its own vector, so no lock is needed. The array never resizes, which
  // keeps the references held by the threads valid.
  std::array<std::vector<std::string>, 4> seen;
  std::vector<std::thread> threads;
  for (std::vector<std::string>& mine : seen) {
    // The lambda captures by reference, so seen, lines, alone and tree must outlive the threads;
    // the joins below see to that.
    threads.emplace_back([&] {
      for (int round = 0; round < 50; ++round) {
        for (const auto& words : lines) mine.push_back(chosen(tree, words));
      }
    });
  }
  // All threads must be joined before seen is read, or the main thread would race with their
  // push_back calls.
  for (std::thread& thread : threads) thread.join();
  for (const std::vector<std::string>& mine : seen) {
    HARNESS_REQUIRE(mine.size() == 50 * lines.size());
    // Each round appends one answer per line in order, so the remainder gives the line: with five
    // lines, answer 7 is the third line of the second round, and 7 % 5 is 2.
    for (std::size_t i = 0; i < mine.size(); ++i) HARNESS_CHECK(mine[i] == alone[i % lines.size()]);
  }
}
