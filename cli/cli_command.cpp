// The root command `zarn` and the order of its subcommands.
#include "zarn/cli/cli_command.hpp"

#include "cli/grammar_parts.hpp"
#include "zarn/cli/values.hpp"

namespace cli {

cmdline::CommandBuilder cli_command(cmdline::CommandTree& tree) {
  // The root takes no arguments of its own: its group is empty, and help-if-bare
  // refuses an empty command line, so a successful parse carries a command.
  static constexpr cmdline::Command kZarn = cmdline::Command("zarn")
      .group("Cli")
      .about("Diruduv zarn messaging for Claude Code")
      .version("1.9.3")
      .help_if_bare();
  // zarn reads "-xvalue" as an option with its value attached, never as a
  // group of short flags.
  tree.set_short_flag_groups(false);
  return Commands::add_subcommands(tree.root(kZarn));
}

cmdline::CommandBuilder Commands::add_subcommands(cmdline::CommandBuilder root) {
  grammar::add_messaging_commands(root);
  grammar::add_live_command(root);
  grammar::add_maintenance_commands(root);
  return root;
}

}  // namespace cli
