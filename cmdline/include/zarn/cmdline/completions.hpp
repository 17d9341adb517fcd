// Shell completion scripts generated from a command tree, for bash, zsh and
// fish. They offer, at each level of the command being typed, its visible
// subcommands (never a hidden one or an alias, though both are followed when
// typed), its options once the word begins with "-", and file names for the
// value of an option or positional whose value type is a path. The word after
// an option that takes a value is that value, not a subcommand.
//
// The scripts are self-contained and name the program by the root's name;
// every name and help text is quoted for the shell, whatever characters it
// holds.
#pragma once

#include <string>

#include "zarn/cmdline/command_tree.hpp"

namespace zarn::cmdline {

// For bash: defines a completion function and registers it with `complete -F`.
// Install as share/bash-completion/completions/<program>.
std::string bash_completion(const CommandTree& tree);

// For zsh's completion system: a `#compdef` file. Install as
// share/zsh/site-functions/_<program>.
std::string zsh_completion(const CommandTree& tree);

// For fish: `complete` commands. Install as
// share/fish/vendor_completions.d/<program>.fish.
std::string fish_completion(const CommandTree& tree);

}  // namespace zarn::cmdline
