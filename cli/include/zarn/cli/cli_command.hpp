// The zarn command tree factory.
#pragma once

#include "zarn/cmdline/command_tree.hpp"

namespace zarn::cli {

// Declares the root command `zarn` with its 28 subcommands into `tree`, which
// must be empty, and returns the root. Every text is a static literal; the
// tree copies none of them.
zarn::cmdline::CommandBuilder cli_command(zarn::cmdline::CommandTree& tree);

}  // namespace zarn::cli
