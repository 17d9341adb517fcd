// Matching a command line against a command tree.
#pragma once

#include <memory_resource>
#include <span>
#include <string_view>

#include "zarn/cmdline/command_tree.hpp"
#include "zarn/cmdline/invocation.hpp"
#include "zarn/cmdline/matches.hpp"
#include "zarn/cmdline/result.hpp"

namespace zarn::cmdline {

// Matches `words`, the command line after the program name, against `tree`;
// help and usage lines are laid out for `invocation`. A word that
// becomes a value is copied into owned text in the result; the rest of the
// result (ids, names) views the tree's static texts. The result's records come
// from `arena`, which must outlive it.
//
// Returns the root's `Matches`, holding the chosen subcommand's `Matches` at
// every depth, or the first failure as a `ParseError` whose usage line is that
// of the command concerned. Help and version requests are failures of their
// own kinds whose message is the text to show. A tree refused when it was
// declared gives its BadDeclaration error and reads no word. Never prints,
// never exits, changes nothing of the tree, keeps no state between calls.
//
// The rules, in brief:
// - Words are read left to right. At a command with subcommands the first word
//   that is not an option names a subcommand, by exact name or alias; every
//   later word belongs to it. Positionals are filled in definition order, a list
//   positional taking every remaining positional word.
// - A word beginning with "-" (other than a lone "-") is read as an option: it
//   is never the value of the option before it nor a positional, except after
//   "--" and after the first word of a trailing list.
// - "--long value", "--long=value" (possibly empty), "-s value", "-svalue" and
//   "-s=value" give an option its value; a flag takes none.
// - Where the tree groups short flags, "-abc" reads as "-a -b -c" as long as
//   each is a flag; the first that takes a value takes the rest of the word
//   ("-vofile", "-vo=file") or, when nothing follows it, the next word.
// - A flag or single-valued option given twice in one command is refused; a
//   repeatable option collects its values in order, a counted flag counts.
// - A value of an argument with choices must be one of them; an i64 or f64
//   value must read as one and lie in the argument's range, if it has one.
//   After an option that takes such a value, a word like "-5" is its value;
//   where such a positional is due, likewise, unless "-5" names a short option.
// - An option or flag declared global on a command is accepted by every
//   command below it, its value stored with the command that declared it.
// - "-h"/"--help" on every command, "-V"/"--version" on a command with a
//   version, and the `help` subcommand end matching as soon as they are read.
// - When a level's words are done (before descending into its subcommand, or
//   at the end), a command that answers a bare command line with help and got
//   no word fails first; then each absent argument with an environment
//   variable that is set and not empty gets its value; then the first absent
//   required argument fails; then absent flags are stored as false and absent
//   arguments with a default get the default, each read through the
//   argument's value type. Global arguments get theirs when matching ends.
// Help and version requests refer to `tree`, which must outlive them.
Result<Matches> match_words(const CommandTree& tree, std::span<const std::string_view> words,
                            const Invocation& invocation = {},
                            std::pmr::memory_resource* arena = std::pmr::get_default_resource());

}  // namespace zarn::cmdline
