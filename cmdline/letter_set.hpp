// The characters of a name as a set, for ruling out a suggestion cheaply.
//
// Each character, with ASCII letters folded to lower case, falls into one of
// 32 buckets by its low five bits, so a set is one 32-bit word. A character
// whose bucket is missing from another name's set matches nothing there and
// costs an edit of its own; so two names whose sets differ in k buckets one
// way are at least k edits apart. Different characters may share a bucket,
// which only lowers the count, so it stays a bound.
#pragma once

#include <cstdint>
#include <string_view>

namespace zarn::cmdline {

constexpr char fold_ascii_case(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr unsigned letter_bucket(char c) { return static_cast<unsigned char>(fold_ascii_case(c)) & 31u; }

constexpr std::uint32_t letter_set(std::string_view text) {
  std::uint32_t set = 0;
  for (char c : text) set |= std::uint32_t{1} << letter_bucket(c);
  return set;
}

}  // namespace zarn::cmdline
