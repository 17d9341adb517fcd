// Suggestions for a mistyped name: the subcommand or long option of a command
// that is closest to the word the user typed, when one is close enough.
//
// Closeness is the edit distance (insertions, deletions, substitutions and
// swaps of two neighbouring characters each count one), ignoring ASCII case,
// and a name is close enough when at most a third of the longer of the two
// words differs (at least one edit is always allowed). Ties go to the name
// declared first. Hidden commands and aliases are never suggested: a
// suggestion must not reveal what help keeps out of sight.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "zarn/cmdline/command_tree.hpp"

namespace zarn::cmdline {

// The edit distance described above between `a` and `b`; any distance above
// `limit` comes back as `limit + 1`, found without finishing the count.
std::size_t edit_distance(std::string_view a, std::string_view b,
                          std::size_t limit = static_cast<std::size_t>(-1) - 1);

// The candidate closest to `word`, or an empty view when none is close enough.
// A candidate equal to `word` is never suggested.
std::string_view closest_name(std::string_view word, std::span<const std::string_view> candidates);

// The visible subcommand of `cmd` (the automatic `help` included) closest to
// `word`, or an empty view.
std::string_view similar_subcommand(const CommandTree& tree, NodeId cmd, std::string_view word);

// The long option of `cmd` (the automatic --help and, where the command has a
// version, --version included) closest to `name`, given without its two
// hyphens; the result is likewise without hyphens, or an empty view.
std::string_view similar_long_option(const CommandTree& tree, NodeId cmd, std::string_view name);

}  // namespace zarn::cmdline
