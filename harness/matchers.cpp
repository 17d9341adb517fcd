// The out-of-line part of the matchers: regular expressions, comparing text
// without case, and joining descriptions.
#include "zarn/harness/matchers.hpp"

#include <regex>

namespace zarn::harness::detail {

// The whole text must match, so "b" does not match "abc"; the pattern is compiled on every call,
// and a malformed one throws std::regex_error.
bool regex_matches(std::string_view text, std::string_view pattern) {
  const std::regex expression(pattern.begin(), pattern.end());
  return std::regex_match(text.begin(), text.end(), expression);
}

bool equal_ignoring_case(std::string_view left, std::string_view right) {
  // Equal sizes keep the shared index within both texts.
  if (left.size() != right.size()) return false;
  // Folds ASCII letters only, whatever the locale; other bytes must match exactly.
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (lower(left[i]) != lower(right[i])) return false;
  }
  return true;
}

std::string joined_descriptions(const std::string* parts, std::size_t count, std::string_view word) {
  // A lone part stays bare; two joined by "and" give "(a) and (b)", and none give empty text.
  if (count == 1) return parts[0];
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    if (i != 0) {
      text += ' ';
      text += word;
      text += ' ';
    }
    text += '(' + parts[i] + ')';
  }
  return text;
}

}  // namespace zarn::harness::detail
