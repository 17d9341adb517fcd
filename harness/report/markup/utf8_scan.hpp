// Splitting arbitrary bytes into UTF-8 code points, so that the markup writers can
// pass captured output through unchanged where it is valid and replace what is not.
#pragma once

#include <cstddef>
#include <string_view>

namespace zarn::harness::markup {

// U+FFFD, written in place of every ill-formed byte sequence.
inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// One step of a scan: a well-formed code point, or one ill-formed sequence.
struct Utf8Step {
  char32_t code_point = 0;  // meaningful only when `valid`
  std::size_t length = 0;   // bytes consumed, at least 1
  bool valid = false;
};

// Reads the sequence that starts at `text[pos]` (pos < text.size()).
// An ill-formed sequence is its maximal subpart: the longest prefix that could
// still have begun a well-formed sequence, or the single offending byte. So
// "\xff\xc3(" yields three steps: "\xff" invalid, "\xc3" invalid, "(" valid.
// Overlong forms, surrogates and values above U+10FFFF are ill-formed. Never
// reads past the end of `text`.
Utf8Step next_utf8(std::string_view text, std::size_t pos);

}  // namespace zarn::harness::markup
