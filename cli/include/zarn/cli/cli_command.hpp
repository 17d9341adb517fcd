// The zarn command tree factory.
#pragma once

#include "zarn/cmdline/command_tree.hpp"

namespace cli {

// Declares the root command `zarn` with its 28 subcommands into `tree`, which
// must be empty, and returns the root. Allocates nothing: every text is a
// static literal and the nodes live inside `tree`.
cmdline::CommandBuilder cli_command(cmdline::CommandTree& tree);

}  // namespace cli
