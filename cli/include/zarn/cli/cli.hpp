// The zarn command-line grammar: the command values, the parse entry and the
// parser types that callers meet (`Matches`, `ParseError`, `Result`).
//
// `parse_cli(items)` takes an argument vector whose item 0 is the program name
// and returns a `Cli` or a `ParseError`. Every call matches on one command tree,
// declared on the first call and never changed after; it keeps no other state
// between calls, is safe to call from several threads at once, and never
// prints or exits: help and version requests come back as
// errors of their own kinds whose message is the text to show, laid out for
// `help_width` columns (80 unless given) when it is first read
// (`request_text` lays it out for another width).
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>

#include "zarn/cli/values.hpp"
#include "zarn/cmdline/matches.hpp"
#include "zarn/cmdline/parse_error.hpp"
#include "zarn/cmdline/result.hpp"

namespace zarn::cli {

zarn::cmdline::Result<Cli> parse_cli(std::span<const std::string_view> items);
zarn::cmdline::Result<Cli> parse_cli(std::span<const std::string_view> items, std::size_t help_width);
inline zarn::cmdline::Result<Cli> parse_cli(std::initializer_list<std::string_view> items) {
  return parse_cli(std::span<const std::string_view>(items.begin(), items.size()));
}

}  // namespace zarn::cli
