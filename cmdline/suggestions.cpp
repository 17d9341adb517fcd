// Edit distance and the choice of a suggestion among a command's names.
#include "cmdline/suggestions.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace cmdline {

namespace {

char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::size_t edit_distance(std::string_view a, std::string_view b, std::size_t limit) {
  // No alignment of two texts needs fewer edits than their lengths differ by.
  const std::size_t gap = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
  if (gap > limit) return limit + 1;
  // Optimal string alignment over three rolling rows, kept on the stack for
  // names of ordinary length so that a suggestion costs no allocation.
  constexpr std::size_t kStackRow = 64;
  std::array<std::size_t, 3 * (kStackRow + 1)> on_stack;
  std::vector<std::size_t> on_heap;
  std::size_t* rows = on_stack.data();
  if (b.size() > kStackRow) {
    on_heap.resize(3 * (b.size() + 1));
    rows = on_heap.data();
  }
  std::size_t* before = rows;
  std::size_t* previous = rows + (b.size() + 1);
  std::size_t* current = rows + 2 * (b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    std::size_t row_least = i;
    const char a_here = fold(a[i - 1]);
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const char b_here = fold(b[j - 1]);
      std::size_t cell = std::min(previous[j], current[j - 1]) + 1;
      cell = std::min(cell, previous[j - 1] + (a_here == b_here ? 0 : 1));
      if (i > 1 && j > 1 && a_here == fold(b[j - 2]) && fold(a[i - 2]) == b_here) {
        cell = std::min(cell, before[j - 2] + 1);
      }
      current[j] = cell;
      row_least = std::min(row_least, cell);
    }
    // No cell of a later row is below the least of this one, so once every
    // cell exceeds the limit the distance does too.
    if (row_least > limit) return limit + 1;
    std::size_t* oldest = before;
    before = previous;
    previous = current;
    current = oldest;
  }
  return std::min(previous[b.size()], limit + 1);
}

namespace {

// The closest candidate seen so far, by the rules of closest_name.
class Closest {
 public:
  explicit Closest(std::string_view word) : word_(word) {}

  void consider(std::string_view name) {
    if (name == word_) return;
    const std::size_t allowed = std::max<std::size_t>(1, std::max(word_.size(), name.size()) / 3);
    const std::size_t distance = edit_distance(word_, name, allowed);
    if (distance > allowed) return;
    if (best_.empty() || distance < best_distance_) {
      best_ = name;
      best_distance_ = distance;
    }
  }
  std::string_view best() const { return best_; }

 private:
  std::string_view word_;
  std::string_view best_;
  std::size_t best_distance_ = 0;
};

}  // namespace

std::string_view closest_name(std::string_view word, std::span<const std::string_view> candidates) {
  Closest closest(word);
  for (std::string_view name : candidates) closest.consider(name);
  return closest.best();
}

std::string_view similar_subcommand(const CommandTree& tree, NodeId cmd, std::string_view word) {
  Closest closest(word);
  for (NodeId child : tree.children(cmd)) {
    if (!tree.command(child).is_hidden()) closest.consider(tree.command(child).name());
  }
  return closest.best();
}

std::string_view similar_long_option(const CommandTree& tree, NodeId cmd, std::string_view name) {
  Closest closest(name);
  for (const Arg& def : tree.args(cmd)) {
    if (def.kind() != ArgKind::Positional && !def.long_name().empty()) closest.consider(def.long_name());
  }
  closest.consider("help");
  if (tree.command(cmd).has_version()) closest.consider("version");
  return closest.best();
}

}  // namespace cmdline
