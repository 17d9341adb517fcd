// The parse entry: a fresh tree per call, matching, then extraction.
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli.hpp"
#include "cli/cli_command.hpp"
#include "cmdline/help_format.hpp"
#include "cmdline/match_words.hpp"

namespace cli {

namespace {

// Separators of the platform's paths: '/' everywhere, '\' as well where it is
// the preferred one.
constexpr std::string_view kPathSeparators =
    std::filesystem::path::preferred_separator == '\\' ? std::string_view("/\\") : std::string_view("/");

// The last component of the program's path, which usage lines show.
std::string_view last_path_component(std::string_view path) {
  while (!path.empty() && kPathSeparators.find(path.back()) != std::string_view::npos) path.remove_suffix(1);
  const std::size_t at = path.find_last_of(kPathSeparators);
  return at == std::string_view::npos ? path : path.substr(at + 1);
}

// Names the tree after item 0 unless it already has a name; `words` outlives
// the tree.
void name_program(cmdline::CommandTree& tree, const std::vector<std::string>& words) {
  if (words.empty() || tree.has_display_name()) return;
  const std::string_view name = last_path_component(words.front());
  if (!name.empty()) tree.set_display_name(name);
}

cmdline::Result<cmdline::Matches> match_on_fresh_tree(std::vector<std::string>& words) {
  cmdline::CommandTree tree;
  cli_command(tree);
  name_program(tree, words);
  std::span<std::string> after_program(words);
  return cmdline::match_words(tree, after_program.subspan(words.empty() ? 0 : 1));
}

// Extraction failures are shown against the root, on a tree built afresh: the
// one used for matching is gone by then.
std::string root_usage(const std::vector<std::string>& words) {
  cmdline::CommandTree tree;
  cli_command(tree);
  tree.complete();
  name_program(tree, words);
  return cmdline::usage_line(tree, tree.root_id());
}

}  // namespace

cmdline::Result<Cli> parse_cli(std::span<const std::string_view> items) {
  std::vector<std::string> words(items.begin(), items.end());
  cmdline::Result<cmdline::Matches> matched = match_on_fresh_tree(words);
  if (!matched) return std::move(matched).error();
  cmdline::Result<Cli> cli = Cli::from_matches(matched.value());
  if (cli) return cli;
  return std::move(cli).error().with_usage(root_usage(words));
}

}  // namespace cli
