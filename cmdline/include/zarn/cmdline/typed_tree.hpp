// Command trees from typed declarations (declaration.hpp): a struct's command
// as the root, and the commands of each member of subcommands below it, in
// the variant's order, at every depth.
//
//   zarn::cmdline::CommandTree tree;
//   zarn::cmdline::declare_tree<Pkgtool>(tree);
//
// `tree_of<Pkgtool>()` does the same once per program and hands out the one
// tree: declared on first use (thread-safe) and never changed after.
#pragma once

#include <cstddef>
#include <utility>
#include <variant>

#include "zarn/cmdline/command_tree.hpp"
#include "zarn/cmdline/declaration.hpp"

namespace zarn::cmdline {

namespace detail {

template <class Union>
CommandBuilder add_commands_of(CommandBuilder parent);

using AddNested = CommandBuilder (*)(CommandBuilder);

template <class Binding>
constexpr AddNested nested_adder() {
  if constexpr (kIsSubcommands<Binding>) {
    return &add_commands_of<typename Binding::Nested>;
  } else {
    return nullptr;
  }
}

// How `Value`'s command gets its subcommands: only a member of subcommands
// gives it any.
template <class Value, std::size_t... I>
constexpr AddNested nested_of(std::index_sequence<I...>) {
  constexpr AddNested kAdders[] = {nested_adder<BindingAt<Value, I>>()..., nullptr};
  static_assert((std::size_t{0} + ... + std::size_t{kIsSubcommands<BindingAt<Value, I>>}) <= 1,
                "a command has one set of subcommands");
  for (AddNested add : kAdders) {
    if (add != nullptr) return add;
  }
  return nullptr;
}

template <class Value>
constexpr AddNested kNestedOf = nested_of<Value>(std::make_index_sequence<kFieldCount<Value>>{});

template <class Alternatives>
struct CommandsOf;
template <class... Values>
struct CommandsOf<std::variant<Values...>> {
  static constexpr std::size_t kCount = sizeof...(Values);
  static constexpr const Command* kCommands[kCount] = {&kCommand<Values>...};
  static constexpr AddNested kNested[kCount] = {kNestedOf<Values>...};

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
  static constexpr const Command* kCommands[] = {Of::kCommands[Begin + I]...};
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
  add_from<CommandsOf<typename UnionTraits<Union>::Variant>, 0>(parent);
  return parent;
}

}  // namespace detail

// Adds the commands of `Union` (a `std::variant` of command structs, or a
// struct holding one as `value`) below `parent`, in the variant's order, with
// theirs below them; returns `parent`.
template <class Union>
CommandBuilder add_subcommands(CommandBuilder parent) {
  return detail::add_commands_of<Union>(parent);
}

// Declares `Value`'s command as the root of `tree`, which must be empty, with
// every command below it, and returns the root.
template <class Value>
CommandBuilder declare_tree(CommandTree& tree) {
  const CommandBuilder root = tree.root(kCommand<Value>);
  if constexpr (detail::kNestedOf<Value> != nullptr) detail::kNestedOf<Value>(root);
  return root;
}

// `Value`'s tree, declared on the first call and shared by every later call
// and thread.
template <class Value>
const CommandTree& tree_of() {
  static const CommandTree tree = [] {
    CommandTree declared;
    declare_tree<Value>(declared);
    return declared;
  }();
  return tree;
}

}  // namespace zarn::cmdline
