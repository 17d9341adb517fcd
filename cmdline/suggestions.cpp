// Edit distance and the choice of a suggestion among a command's names.
#include "cmdline/suggestions.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace cmdline {

namespace {

char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::size_t edit_distance(std::string_view a, std::string_view b) {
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
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const bool same = fold(a[i - 1]) == fold(b[j - 1]);
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
      if (i > 1 && j > 1 && fold(a[i - 1]) == fold(b[j - 2]) && fold(a[i - 2]) == fold(b[j - 1])) {
        current[j] = std::min(current[j], before[j - 2] + 1);
      }
    }
    std::size_t* oldest = before;
    before = previous;
    previous = current;
    current = oldest;
  }
  return previous[b.size()];
}

namespace {

// The closest candidate seen so far, by the rules of closest_name.
class Closest {
 public:
  explicit Closest(std::string_view word) : word_(word) {}

  void consider(std::string_view name) {
    if (name == word_) return;
    const std::size_t allowed = std::max<std::size_t>(1, std::max(word_.size(), name.size()) / 3);
    const std::size_t distance = edit_distance(word_, name);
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
