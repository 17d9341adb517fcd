// The root command `zarn`, and the subcommands of a union of command values
// laid out on a tree in the union's order, each from its declaration.
#include "zarn/cli/cli_command.hpp"

#include "zarn/cli/values.hpp"
#include "zarn/cmdline/typed_tree.hpp"

namespace zarn::cli {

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

const zarn::cmdline::CommandTree& cli_tree() {
  static const zarn::cmdline::CommandTree tree = [] {
    zarn::cmdline::CommandTree declared;
    cli_command(declared);
    return declared;
  }();
  return tree;
}

zarn::cmdline::CommandBuilder Commands::add_subcommands(zarn::cmdline::CommandBuilder root) {
  return zarn::cmdline::add_subcommands<Commands>(root);
}

zarn::cmdline::CommandBuilder LiveCommands::add_subcommands(zarn::cmdline::CommandBuilder live) {
  return zarn::cmdline::add_subcommands<LiveCommands>(live);
}

}  // namespace zarn::cli
