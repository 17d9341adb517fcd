// The one call a program makes to read its command line with a tree:
//
//   zarn::cmdline::Result<zarn::cmdline::Matches> parsed = zarn::cmdline::parse_args(tree, argc, argv);
//   if (!parsed) {
//     const zarn::cmdline::ParseError& error = parsed.error();
//     std::fputs(error.render().c_str(), error.for_standard_output() ? stdout : stderr);
//     return error.exit_status();
//   }
#pragma once

#include <cstddef>
#include <string_view>

#include "zarn/cmdline/command_tree.hpp"
#include "zarn/cmdline/invocation.hpp"
#include "zarn/cmdline/matches.hpp"
#include "zarn/cmdline/result.hpp"

namespace zarn::cmdline {

// Matches `argv[1]` to `argv[argc - 1]` against `tree` (see match_words.hpp).
// Usage lines and the version text name the program by the last component of
// argv[0]'s path (the root's name when that is empty); help is laid out for
// `help_width` columns. The result owns every value it holds; nothing refers
// to argv afterwards. A help or version request refers to `tree`, which must
// outlive it. Never prints, never exits, changes nothing of the tree.
Result<Matches> parse_args(const CommandTree& tree, int argc, const char* const* argv,
                           std::size_t help_width = kDefaultHelpWidth);

// The last component of a program's path: "/usr/bin/tool" gives "tool".
std::string_view program_name(std::string_view path);

}  // namespace zarn::cmdline
