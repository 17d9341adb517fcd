// Range lookups in the generated Unicode tables.
#include "unicode_properties.hpp"

#include <algorithm>
#include <span>

#include "unicode_tables.hpp"

namespace zarn::cli {

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;

// Binary search for the range holding `cp` in sorted, disjoint ranges.
bool in_ranges(std::span<const CodePointRange> ranges, char32_t cp) {
  // The first range that ends at or after cp is the only one that may hold it.
  auto it = std::lower_bound(ranges.begin(), ranges.end(), cp,
                             [](const CodePointRange& r, char32_t c) { return r.last < c; });
  return it != ranges.end() && it->first <= cp;
}

}  // namespace

bool is_grapheme_extend(char32_t cp) { return in_ranges(grapheme_extend_ranges(), cp); }

bool is_printable(char32_t cp) {
  if (cp > kLastCodePoint) return false;
  // Printable ASCII is by far the most common case; skip the search.
  if (cp >= 0x20 && cp < 0x7F) return true;
  return !in_ranges(not_printable_ranges(), cp);
}

}  // namespace zarn::cli
