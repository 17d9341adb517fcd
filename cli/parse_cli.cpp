// The parse entry: a fresh tree per call, matching, then extraction.
#include <array>
#include <cstddef>
#include <filesystem>
#include <memory_resource>
#include <string>

#include "zarn/cli/cli.hpp"
#include "zarn/cli/cli_command.hpp"
#include "cli/extract_cli.hpp"
#include "cmdline/help_format.hpp"
#include "cmdline/match_words.hpp"

namespace cli {

namespace {

// Separators of the platform's paths: '/' everywhere, '\' as well where it is
// the preferred one.
constexpr std::string_view kPathSeparators =
    std::filesystem::path::preferred_separator == '\\' ? std::string_view("/\\") : std::string_view("/");

// Room on the stack for the bookkeeping of one match: the value records of
// every level and the levels themselves. A command line of a few dozen words
// fits; a longer one spills to the heap.
constexpr std::size_t kArenaBytes = 2048;

bool is_path_separator(char c) {
  for (char separator : kPathSeparators) {
    if (c == separator) return true;
  }
  return false;
}

// The last component of the program's path, which usage lines show. A plain
// loop: the name is short, and this runs on every parse.
std::string_view last_path_component(std::string_view path) {
  while (!path.empty() && is_path_separator(path.back())) path.remove_suffix(1);
  std::size_t begin = path.size();
  while (begin > 0 && !is_path_separator(path[begin - 1])) --begin;
  return path.substr(begin);
}

// Names the tree after item 0 unless it already has a name; `items` outlive
// the tree.
void name_program(cmdline::CommandTree& tree, std::span<const std::string_view> items) {
  if (items.empty() || tree.has_display_name()) return;
  const std::string_view name = last_path_component(items.front());
  if (!name.empty()) tree.set_display_name(name);
}

cmdline::Result<cmdline::Matches> match_on_fresh_tree(std::span<const std::string_view> items,
                                                      std::pmr::memory_resource* arena, std::size_t help_width) {
  cmdline::CommandTree tree;
  cli_command(tree);
  name_program(tree, items);
  tree.set_help_width(help_width);
  return cmdline::match_words(tree, items.subspan(items.empty() ? 0 : 1), arena);
}

// Extraction failures are shown against the root, on a tree built afresh: the
// one used for matching is gone by then.
std::string root_usage(std::span<const std::string_view> items) {
  cmdline::CommandTree tree;
  cli_command(tree);
  tree.complete();
  name_program(tree, items);
  return cmdline::usage_line(tree, tree.root_id());
}

}  // namespace

// Matching reads the caller's items in place; every word that becomes part of
// the result is copied into owned text as it is stored, so the result refers
// to nothing of the caller's.
cmdline::Result<Cli> parse_cli(std::span<const std::string_view> items) {
  return parse_cli(items, cmdline::CommandTree::kDefaultHelpWidth);
}

cmdline::Result<Cli> parse_cli(std::span<const std::string_view> items, std::size_t help_width) {
  std::array<std::byte, kArenaBytes> room;
  std::pmr::monotonic_buffer_resource arena(room.data(), room.size(), std::pmr::new_delete_resource());
  cmdline::Result<cmdline::Matches> matched = match_on_fresh_tree(items, &arena, help_width);
  // The value is extracted where the caller receives it: one result object,
  // returned by every path, so nothing is moved after it is filled.
  cmdline::Result<Cli> result = matched ? cmdline::Result<Cli>(Cli{}) : cmdline::Result<Cli>(std::move(matched).error());
  if (matched) {
    if (std::optional<cmdline::ParseError> failure = extract_cli(matched.value(), result.value())) {
      result = std::move(*failure).with_usage(root_usage(items));
    }
  }
  return result;
}

}  // namespace cli
