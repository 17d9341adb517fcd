// Choosing cases by the suites they are in or the tags they carry, what may
// name a suite or a tag, and reading a case's tags.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace zarn::harness {

// A choice of cases by their suites or by their tags: a case is kept when it
// is in one of `wanted` (or `wanted` is empty) and in none of `unwanted`.
struct GroupChoice {
  std::vector<std::string> wanted;
  std::vector<std::string> unwanted;
  bool empty() const { return wanted.empty() && unwanted.empty(); }
  friend bool operator==(const GroupChoice&, const GroupChoice&) = default;
};

// Whether a suite name or a tag can be chosen by: a word of printable text
// without commas or blanks, not starting with "-" (which leaves a group out).
inline bool is_group_word(std::string_view word) {
  if (word.empty() || word.front() == '-') return false;
  return std::all_of(word.begin(), word.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > ' ' && byte != 0x7f && c != ',';
  });
}

// The tags of a case's tag list ("fast,io"), in order; none for an empty list.
inline std::vector<std::string_view> tags_of(std::string_view tag_list) {
  std::vector<std::string_view> tags;
  if (tag_list.empty()) return tags;
  for (;;) {
    const std::size_t comma = tag_list.find(',');
    tags.push_back(tag_list.substr(0, comma));
    if (comma == std::string_view::npos) break;
    tag_list.remove_prefix(comma + 1);
  }
  return tags;
}

}  // namespace zarn::harness
