// Extraction into a value the caller already holds, for the parse entry: the
// command value is built where the result of `parse_cli` lives, and never
// moved after it is filled.
#pragma once

#include <optional>

#include "zarn/cli/values.hpp"
#include "zarn/cmdline/matches.hpp"
#include "zarn/cmdline/parse_error.hpp"

namespace zarn::cli {

// What `Cli::from_matches` does, into `out` (a default `Cli`): the command is
// extracted when the match result holds a subcommand with a known name and
// left absent otherwise. Returns the first failure, if any; `out` then holds a
// partial value for the caller to drop.
std::optional<zarn::cmdline::ParseError> extract_cli(zarn::cmdline::Matches& matches, Cli& out);

}  // namespace zarn::cli
