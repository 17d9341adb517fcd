// The one call a program with a typed declaration (declaration.hpp) makes to
// read its command line:
//
//   zarn::cmdline::Result<Pkgtool> parsed = zarn::cmdline::parse<Pkgtool>(argc, argv);
//   if (!parsed) {  // help, version, or a mistake: show it where it belongs
//     const zarn::cmdline::ParseError& error = parsed.error();
//     std::fputs(error.render().c_str(), error.for_standard_output() ? stdout : stderr);
//     return error.exit_status();
//   }
//   const Pkgtool& command_line = parsed.value();
#pragma once

#include <cstddef>
#include <optional>
#include <utility>

#include "zarn/cmdline/extract.hpp"
#include "zarn/cmdline/help_format.hpp"
#include "zarn/cmdline/invocation.hpp"
#include "zarn/cmdline/parse_args.hpp"
#include "zarn/cmdline/result.hpp"
#include "zarn/cmdline/typed_tree.hpp"

namespace zarn::cmdline {

// Matches `argv[1]` to `argv[argc - 1]` against `Value`'s tree (`tree_of`)
// and fills a `Value` from the match, as `parse_args` and `extract` do
// together. A help or version request refers to that tree, which lives as
// long as the program. Never prints, never exits.
template <class Value>
Result<Value> parse(int argc, const char* const* argv, std::size_t help_width = kDefaultHelpWidth) {
  const CommandTree& tree = tree_of<Value>();
  Result<Matches> matched = parse_args(tree, argc, argv, help_width);
  if (!matched) return std::move(matched).error();
  Result<Value> result{Value{}};
  if (std::optional<ParseError> failure = extract_into(matched.value(), result.value())) {
    Invocation invocation;
    invocation.help_width = help_width;
    if (argc > 0) invocation.program = program_name(argv[0]);
    result = std::move(*failure).with_usage(usage_line(tree, tree.root_id(), invocation));
  }
  return result;
}

}  // namespace zarn::cmdline
