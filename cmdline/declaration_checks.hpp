// The rules a tree's declarations must follow, each refusal a message that
// names what clashes. A tree runs them as each command is added.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "zarn/cmdline/arg.hpp"
#include "zarn/cmdline/command.hpp"

namespace zarn::cmdline {

// A flaw of the declaration alone (cmdline/command.hpp's CommandDefect);
// `path` names the command ("tool run").
std::optional<std::string> defect_problem(const Command& declaration, std::string_view path);

// The first rule the command's arguments break: an option with no name, a
// flag given a value's settings, a list of numbers, a default outside the
// choices, a positional after a list, a name the automatic help or version
// takes, two arguments with one id, long name or short name.
std::optional<std::string> args_problem(const Command& declaration, std::string_view path);

// Whether two subcommands of one command could be told apart by a word:
// neither's name nor alias may be the other's, and neither may be `help`,
// which the tree keeps for itself. `added` is the newcomer, `sibling` a
// subcommand declared before it; `parent` names their command.
std::optional<std::string> sibling_problem(const Command& added, const Command& sibling, std::string_view parent);

}  // namespace zarn::cmdline
