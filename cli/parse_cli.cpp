// The parse entry: matching on the one zarn tree, then extraction.
#include <array>
#include <cstddef>
#include <memory_resource>
#include <optional>
#include <utility>

#include "extract_cli.hpp"
#include "zarn/cli/cli.hpp"
#include "zarn/cli/cli_command.hpp"
#include "zarn/cmdline/help_format.hpp"
#include "zarn/cmdline/match_words.hpp"
#include "zarn/cmdline/parse_args.hpp"

namespace zarn::cli {

namespace {

// Room on the stack for the bookkeeping of one match: the value records of
// every level and the levels themselves. A command line of a few dozen words
// fits; a longer one spills to the heap.
constexpr std::size_t kArenaBytes = 2048;

// The program as usage lines name it: item 0's last path component; `items`
// outlive the parse.
zarn::cmdline::Invocation invocation_of(std::span<const std::string_view> items, std::size_t help_width) {
  zarn::cmdline::Invocation invocation;
  invocation.help_width = help_width;
  if (!items.empty()) invocation.program = zarn::cmdline::program_name(items.front());
  return invocation;
}

}  // namespace

// Matching reads the caller's items in place; every word that becomes part of
// the result is copied into owned text as it is stored, so the result refers
// to nothing of the caller's. A help or version request refers to the zarn
// tree, which lives as long as the program.
zarn::cmdline::Result<Cli> parse_cli(std::span<const std::string_view> items) {
  return parse_cli(items, zarn::cmdline::kDefaultHelpWidth);
}

zarn::cmdline::Result<Cli> parse_cli(std::span<const std::string_view> items, std::size_t help_width) {
  std::array<std::byte, kArenaBytes> room;
  std::pmr::monotonic_buffer_resource arena(room.data(), room.size(), std::pmr::new_delete_resource());
  const zarn::cmdline::CommandTree& tree = cli_tree();
  const zarn::cmdline::Invocation invocation = invocation_of(items, help_width);
  zarn::cmdline::Result<zarn::cmdline::Matches> matched =
      zarn::cmdline::match_words(tree, items.subspan(items.empty() ? 0 : 1), invocation, &arena);
  // The value is extracted where the caller receives it: one result object,
  // returned by every path, so nothing is moved after it is filled.
  zarn::cmdline::Result<Cli> result =
      matched ? zarn::cmdline::Result<Cli>(Cli{}) : zarn::cmdline::Result<Cli>(std::move(matched).error());
  if (matched) {
    if (std::optional<zarn::cmdline::ParseError> failure = extract_cli(matched.value(), result.value())) {
      // Extraction failures are shown against the root.
      result = std::move(*failure).with_usage(zarn::cmdline::usage_line(tree, tree.root_id(), invocation));
    }
  }
  return result;
}

}  // namespace zarn::cli
