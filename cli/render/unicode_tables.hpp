// The generated code point tables behind the string rendering's choice of which
// characters to escape. The data lives in unicode_tables.cpp, written by
// tools/gen_unicode_tables.py; the questions asked of it are in
// unicode_properties.hpp.
#pragma once

#include <span>
#include <string_view>

namespace zarn::cli {

// An inclusive range of code points.
struct CodePointRange {
  char32_t first;
  char32_t last;
};

// The Unicode version the tables were generated from, e.g. "14.0.0".
std::string_view unicode_version();

// Grapheme-extending code points (combining marks, enclosing marks and the
// other characters that attach to the character before them), as sorted,
// disjoint ranges.
std::span<const CodePointRange> grapheme_extend_ranges();

// Code points that do not print: controls, format characters, surrogates,
// private-use and unassigned code points, and the line and paragraph
// separators; sorted, disjoint ranges.
std::span<const CodePointRange> not_printable_ranges();

}  // namespace zarn::cli
