// Edit distance and the choice of a suggestion among a command's names.
#include "cmdline/suggestions.hpp"

#include <algorithm>
#include <vector>

namespace cmdline {

namespace {

char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::size_t edit_distance(std::string_view a, std::string_view b) {
  // Optimal string alignment over three rolling rows.
  std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), current(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const bool same = fold(a[i - 1]) == fold(b[j - 1]);
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
      if (i > 1 && j > 1 && fold(a[i - 1]) == fold(b[j - 2]) && fold(a[i - 2]) == fold(b[j - 1])) {
        current[j] = std::min(current[j], before[j - 2] + 1);
      }
    }
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return previous[b.size()];
}

std::string_view closest_name(std::string_view word, std::span<const std::string_view> candidates) {
  std::string_view best;
  std::size_t best_distance = 0;
  for (std::string_view name : candidates) {
    if (name == word) continue;
    const std::size_t allowed = std::max<std::size_t>(1, std::max(word.size(), name.size()) / 3);
    const std::size_t distance = edit_distance(word, name);
    if (distance > allowed) continue;
    if (best.empty() || distance < best_distance) {
      best = name;
      best_distance = distance;
    }
  }
  return best;
}

std::string_view similar_subcommand(const CommandTree& tree, NodeId cmd, std::string_view word) {
  std::vector<std::string_view> names;
  for (NodeId child : tree.children(cmd)) {
    if (!tree.command(child).is_hidden()) names.push_back(tree.command(child).name());
  }
  return closest_name(word, names);
}

std::string_view similar_long_option(const CommandTree& tree, NodeId cmd, std::string_view name) {
  std::vector<std::string_view> names;
  for (const Arg& def : tree.args(cmd)) {
    if (def.kind() != ArgKind::Positional && !def.long_name().empty()) names.push_back(def.long_name());
  }
  names.push_back("help");
  if (tree.command(cmd).has_version()) names.push_back("version");
  return closest_name(name, names);
}

}  // namespace cmdline
