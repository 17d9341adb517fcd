// The root command `zarn`, and the subcommands of a union of command values
// laid out on a tree in the union's order, each from its declaration.
#include "zarn/cli/cli_command.hpp"

#include <cstddef>
#include <utility>
#include <variant>

#include "zarn/cli/values.hpp"

namespace zarn::cli {

namespace {

using zarn::cmdline::CommandBuilder;

template <class Union>
CommandBuilder add_commands_of(CommandBuilder parent);

using AddNested = CommandBuilder (*)(CommandBuilder);

template <class Binding>
constexpr AddNested nested_adder() {
  if constexpr (grammar::kIsSubcommands<Binding>) {
    return &add_commands_of<typename Binding::Nested>;
  } else {
    return nullptr;
  }
}

// How `Value`'s command gets its subcommands: only a nested union gives it any.
template <class Value, std::size_t... I>
constexpr AddNested nested_of(std::index_sequence<I...>) {
  constexpr AddNested kAdders[] = {nested_adder<grammar::BindingAt<Value, I>>()..., nullptr};
  static_assert((std::size_t{0} + ... + std::size_t{grammar::kIsSubcommands<grammar::BindingAt<Value, I>>}) <= 1,
                "a command has one set of subcommands");
  for (AddNested add : kAdders) {
    if (add != nullptr) return add;
  }
  return nullptr;
}

template <class Alternatives>
struct CommandsOf;
template <class... Values>
struct CommandsOf<std::variant<Values...>> {
  static constexpr std::size_t kCount = sizeof...(Values);
  static constexpr const zarn::cmdline::Command* kCommands[kCount] = {&grammar::kCommand<Values>...};
  static constexpr AddNested kNested[kCount] = {
      nested_of<Values>(std::make_index_sequence<grammar::kFieldCount<Values>>{})...};

  // The first command at or after `begin` that has subcommands, or kCount.
  static constexpr std::size_t next_nested(std::size_t begin) {
    while (begin < kCount && kNested[begin] == nullptr) ++begin;
    return begin;
  }
};

// Commands `Begin` to `Begin + sizeof...(I)` of a union as a table of their
// own, so that adding them is a run of constant writes.
template <class Of, std::size_t Begin, std::size_t... I>
struct Run {
  static constexpr const zarn::cmdline::Command* kCommands[] = {Of::kCommands[Begin + I]...};
};

template <class Of, std::size_t Begin, std::size_t... I>
void add_run(CommandBuilder parent, std::index_sequence<I...>) {
  if constexpr (sizeof...(I) > 0) parent.subcommands(Run<Of, Begin, I...>::kCommands);
}

// Commands are added in runs, the cheapest way to write their nodes; a
// command with subcommands of its own ends a run, and its subcommands come
// right after it, so nodes are numbered depth first. The runs are worked out
// when the program is compiled.
template <class Of, std::size_t Begin>
void add_from(CommandBuilder parent) {
  constexpr std::size_t kEnd = Of::next_nested(Begin);
  add_run<Of, Begin>(parent, std::make_index_sequence<kEnd - Begin>{});
  if constexpr (kEnd < Of::kCount) {
    Of::kNested[kEnd](parent.subcommand(*Of::kCommands[kEnd]));
    add_from<Of, kEnd + 1>(parent);
  }
}

template <class Union>
CommandBuilder add_commands_of(CommandBuilder parent) {
  add_from<CommandsOf<typename Union::Variant>, 0>(parent);
  return parent;
}

}  // namespace

zarn::cmdline::CommandBuilder cli_command(zarn::cmdline::CommandTree& tree) {
  // The root takes no arguments of its own: its group is empty, and help-if-bare
  // refuses an empty command line, so a successful parse carries a command.
  static constexpr zarn::cmdline::Command kZarn = zarn::cmdline::Command("zarn")
      .group("Cli")
      .about("Diruduv zarn messaging for Claude Code")
      .version("1.9.3")
      .help_if_bare();
  // zarn reads "-xvalue" as an option with its value attached, never as a
  // group of short flags.
  tree.set_short_flag_groups(false);
  return Commands::add_subcommands(tree.root(kZarn));
}

CommandBuilder Commands::add_subcommands(CommandBuilder root) { return add_commands_of<Commands>(root); }

CommandBuilder LiveCommands::add_subcommands(CommandBuilder live) { return add_commands_of<LiveCommands>(live); }

}  // namespace zarn::cli
