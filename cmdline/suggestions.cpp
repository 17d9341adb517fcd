// Edit distance and the choice of a suggestion among a command's names.
#include "suggestions.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "letter_set.hpp"

namespace zarn::cmdline {

std::size_t edit_distance(std::string_view a, std::string_view b, std::size_t limit) {
  // No alignment of two texts needs fewer edits than their lengths differ by.
  const std::size_t gap = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
  if (gap > limit) return limit + 1;
  // Nor fewer than the characters that one text has and the other lacks, which
  // are cheap to count. Counting in 32 buckets lets different characters
  // cancel, which only lowers the count, so it stays a bound; most names are
  // ruled out here before any alignment.
  std::array<std::ptrdiff_t, 32> balance{};
  for (char c : a) ++balance[letter_bucket(c)];
  for (char c : b) --balance[letter_bucket(c)];
  // Every bucket where `a` has more holds a character of `a`; what `b` has
  // more follows from the lengths.
  std::size_t surplus = 0;
  for (char c : a) {
    std::ptrdiff_t& count = balance[letter_bucket(c)];
    if (count > 0) surplus += static_cast<std::size_t>(count);
    count = 0;
  }
  const std::size_t deficit = surplus + b.size() - a.size();
  if (std::max(surplus, deficit) > limit) return limit + 1;
  // Optimal string alignment over three rolling rows, on the case-folded
  // texts. Names of ordinary length are kept on the stack, so that a
  // suggestion costs no allocation.
  constexpr std::size_t kOnStack = 64;
  std::array<char, 2 * kOnStack> texts_on_stack;
  std::array<std::size_t, 3 * (kOnStack + 1)> rows_on_stack;
  std::string texts_on_heap;
  std::vector<std::size_t> rows_on_heap;
  char* texts = texts_on_stack.data();
  std::size_t* rows = rows_on_stack.data();
  if (a.size() > kOnStack || b.size() > kOnStack) {
    texts_on_heap.resize(a.size() + b.size());
    texts = texts_on_heap.data();
    rows_on_heap.resize(3 * (b.size() + 1));
    rows = rows_on_heap.data();
  }
  char* const folded_a = texts;
  char* const folded_b = texts + a.size();
  for (std::size_t i = 0; i < a.size(); ++i) folded_a[i] = fold_ascii_case(a[i]);
  for (std::size_t j = 0; j < b.size(); ++j) folded_b[j] = fold_ascii_case(b[j]);

  std::size_t* before = rows;
  std::size_t* previous = rows + (b.size() + 1);
  std::size_t* current = rows + 2 * (b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    const char a_here = folded_a[i - 1];
    const bool can_swap = i > 1;
    const char a_before = can_swap ? folded_a[i - 2] : '\0';
    current[0] = i;
    std::size_t row_least = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const char b_here = folded_b[j - 1];
      std::size_t cell = std::min(previous[j], current[j - 1]) + 1;
      cell = std::min(cell, previous[j - 1] + (a_here == b_here ? 0 : 1));
      if (can_swap && j > 1 && a_here == folded_b[j - 2] && a_before == b_here) {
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

// The closest candidate seen so far, by the rules of closest_name. Most names
// are nowhere near the word: their length or their set of characters rules
// them out in a few instructions, before any counting.
class Closest {
 public:
  explicit Closest(std::string_view word) : word_(word), word_letters_(letter_set(word)) {}

  void consider(std::string_view name) { consider(name, letter_set(name)); }
  // `letters` is letter_set(name), worked out beforehand.
  void consider(std::string_view name, std::uint32_t letters) {
    const std::size_t allowed = std::max<std::size_t>(1, std::max(word_.size(), name.size()) / 3);
    const std::size_t gap = word_.size() > name.size() ? word_.size() - name.size() : name.size() - word_.size();
    if (gap > allowed) return;
    if (lacks_more_than(word_letters_, letters, allowed) || lacks_more_than(letters, word_letters_, allowed)) return;
    if (name == word_) return;
    const std::size_t distance = edit_distance(word_, name, allowed);
    if (distance > allowed) return;
    if (best_.empty() || distance < best_distance_) {
      best_ = name;
      best_distance_ = distance;
    }
  }
  std::string_view best() const { return best_; }

 private:
  // Whether more than `count` characters of set `from` are missing from set
  // `in`. Clears one missing character per step, so it stops after at most
  // count + 1 steps, and needs no population count instruction.
  static bool lacks_more_than(std::uint32_t from, std::uint32_t in, std::size_t count) {
    std::uint32_t missing = from & ~in;
    for (std::size_t i = 0; i < count && missing != 0; ++i) missing &= missing - 1;
    return missing != 0;
  }

  std::string_view word_;
  std::uint32_t word_letters_;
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
    const Command& command = tree.command(child);
    if (!command.is_hidden()) closest.consider(command.name());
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

}  // namespace zarn::cmdline
