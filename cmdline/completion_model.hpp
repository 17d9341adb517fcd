// What shell completion needs to know of a command tree, level by level: the
// words that lead from a command to its subcommands, the subcommands to offer,
// and the options with what their values are. The bash, zsh and fish
// generators all read the tree through this one model, so they agree on what
// each level offers.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zarn/cmdline/command_tree.hpp"

namespace zarn::cmdline::completion {

// A word that leads to another level: a subcommand's name or one of its
// aliases, hidden ones included (they parse, so what follows them completes).
struct Step {
  std::string_view word;
  std::size_t to;  // index of the level in Model::levels
};

// A subcommand offered for completion: visible ones only, never an alias.
struct Offer {
  std::string_view name;
  std::string_view about;
};

// One spelling of an option ("--timeout" or "-m"), with the automatic help and
// version options among them.
struct OptionWord {
  std::string spelling;
  std::string_view help;
  bool takes_value = false;
  bool completes_files = false;  // its value is a path
  // The values it accepts, offered as its value; empty: any.
  std::span<const std::string_view> choices;
  // For an option that a command line gives once at most: a name for the
  // argument shared by its spellings ("n3a1", node and place in its command),
  // so that once either spelling is typed neither is offered again. Empty for
  // counted flags, repeatable options and the automatic help and version.
  std::string once_key;
};

struct Level {
  // The command this level completes; for a level of words after `help`, the
  // command whose subcommands it names (none for the level that offers nothing).
  NodeId cmd = kNoNode;
  std::vector<Step> steps;
  std::vector<Offer> subcommands;
  // The level's own options, then the global options of the commands above.
  std::vector<OptionWord> options;
  // Plain words at this level are paths (a path positional).
  bool positionals_are_files = false;
};

struct Model {
  // Level 0 is the root; the others follow in the tree's order.
  std::vector<Level> levels;
};

// Builds the model of a tree (every command with subcommands offers `help`).
// After the automatic `help`, the words that follow name a path of commands
// below its parent, and each level on that path offers the subcommands of the
// command named last.
Model build_model(const CommandTree& tree);

// The options of a level that a command line gives once at most, grouped by
// argument: each group's spellings, in the level's order. Options that may
// come again are left out.
struct OnceGroup {
  std::string_view key;
  std::vector<const OptionWord*> spellings;
};
std::vector<OnceGroup> once_groups(const Level& level);

// The text shown for a subcommand or option in a one-line listing: line ends
// and other control characters become blanks.
std::string one_line(std::string_view text);

}  // namespace zarn::cmdline::completion
