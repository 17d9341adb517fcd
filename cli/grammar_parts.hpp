// The three groups of top-level commands that `Commands::add_subcommands`
// declares in tag order, each in a file of its own.
#pragma once

#include "zarn/cmdline/command_tree.hpp"

namespace cli::grammar {

// Tags 0 to 14: perches and messaging (commands_messaging.cpp).
cmdline::CommandBuilder add_messaging_commands(cmdline::CommandBuilder root);
// Tag 15: `live` and its thirteen subcommands (commands_live.cpp).
cmdline::CommandBuilder add_live_command(cmdline::CommandBuilder root);
// Tags 16 to 27: alarms, hooks, wrappers and maintenance (commands_maintenance.cpp).
cmdline::CommandBuilder add_maintenance_commands(cmdline::CommandBuilder root);

}  // namespace cli::grammar
