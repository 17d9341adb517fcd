// The zarn command tree.
#pragma once

#include "zarn/cmdline/command_tree.hpp"

namespace zarn::cli {

// Declares the root command `zarn` with its 28 subcommands into `tree`, which
// must be empty, and returns the root. Every text is a static literal; the
// tree copies none of them.
zarn::cmdline::CommandBuilder cli_command(zarn::cmdline::CommandTree& tree);

// The zarn tree that `parse_cli` matches on, declared on the first call and
// shared by every later call and thread: for showing help, completions or the
// manual page without a parse.
const zarn::cmdline::CommandTree& cli_tree();

}  // namespace zarn::cli
