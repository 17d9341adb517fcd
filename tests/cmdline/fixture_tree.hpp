// A small command tree that exercises every feature of the parser, shared by
// the matching and help tests.
//
//   tool (version 2.0, help when bare)
//     run      <TARGET> [MODE=fast] --count/-c u64  --level u32  --name  --verbose/-v  --tag (list)
//     list     --all
//     exec     <PROGRAM> [REST]... (trailing)
//     collect  [ITEMS]... (not trailing)
//     secret   (hidden, hidden alias "s")
//     nest     (help when bare, subcommand required)
//       leaf   [X]
//     pick     --from <FROM> (required), subcommand required
//       one
#pragma once

#include "zarn/cmdline/command_tree.hpp"

namespace fixture {

using zarn::cmdline::Arg;
using zarn::cmdline::ValueType;

inline constexpr Arg kRun[] = {
    Arg::positional("target").placeholder("TARGET").required(),
    Arg::positional("mode").placeholder("MODE").default_value("fast"),
    Arg::option("count").long_name("count").short_name('c').placeholder("COUNT").value_type(ValueType::U64)
        .help("How many times"),
    Arg::option("level").long_name("level").placeholder("LEVEL").value_type(ValueType::U32),
    Arg::option("name").long_name("name").placeholder("NAME").help("A name").default_value("anon"),
    Arg::flag("verbose").long_name("verbose").short_name('v').placeholder("VERBOSE").help("Talk more"),
};
inline constexpr Arg kList[] = {Arg::flag("all").long_name("all")};
inline constexpr Arg kExec[] = {
    Arg::positional("program").placeholder("PROGRAM").required(),
    Arg::positional("rest").placeholder("REST").trailing(),
};
inline constexpr Arg kCollect[] = {Arg::positional("items").placeholder("ITEMS").many()};
inline constexpr Arg kLeaf[] = {Arg::positional("x").placeholder("X")};
inline constexpr Arg kPick[] = {Arg::option("from").long_name("from").placeholder("FROM").required()};

inline zarn::cmdline::CommandBuilder build(zarn::cmdline::CommandTree& tree) {
  using zarn::cmdline::Command;
  zarn::cmdline::CommandBuilder root =
      tree.root(Command("tool").group("Tool").about("Does things").version("2.0").help_if_bare());
  root.subcommand(Command("run").group("Run").args(kRun).about("Run a target"));
  root.subcommand(Command("list").group("List").args(kList).about("List things"));
  root.subcommand(Command("exec").args(kExec).about("Run a program"));
  root.subcommand(Command("collect").args(kCollect).about("Collect items"));
  root.subcommand(Command("secret").about("Hidden thing").alias("s").hidden());
  zarn::cmdline::CommandBuilder nest = root.subcommand(Command("nest").help_if_bare().subcommand_required().about("Nested"));
  nest.subcommand(Command("leaf").args(kLeaf).about("A leaf"));
  zarn::cmdline::CommandBuilder pick = root.subcommand(Command("pick").args(kPick).subcommand_required().about("Pick one"));
  pick.subcommand(Command("one").about("The one"));
  return root;
}

// The tree above, declared once and shared, as a program keeps its own.
inline const zarn::cmdline::CommandTree& tree() {
  static const zarn::cmdline::CommandTree shared = [] {
    zarn::cmdline::CommandTree declared;
    build(declared);
    return declared;
  }();
  return shared;
}

}  // namespace fixture
