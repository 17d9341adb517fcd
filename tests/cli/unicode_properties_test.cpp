// The generated code point tables and the lookups on them.
#include <span>
#include <string>

#include "cli/render/unicode_properties.hpp"
#include "cli/render/unicode_tables.hpp"
#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"

namespace {

std::string hex(char32_t cp) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string text;
  do {
    text.insert(text.begin(), digits[cp & 0xF]);
    cp >>= 4;
  } while (cp != 0);
  return "U+" + text;
}

}  // namespace

// Binary search is only right on sorted, disjoint, non-empty ranges. Each
// range is checked beside its first code point, so a bad one names itself.
HARNESS_CASE(tables_are_sorted_and_disjoint) {
  const std::span<const zarn::cli::CodePointRange> tables[] = {
      zarn::cli::grapheme_extend_ranges(), zarn::cli::not_printable_ranges()};
  for (auto table : tables) {
    HARNESS_REQUIRE(!table.empty());
    for (std::size_t i = 0; i < table.size(); ++i) {
      HARNESS_INFO("range at " << hex(table[i].first));
      HARNESS_CHECK(table[i].first <= table[i].last);
      HARNESS_CHECK(table[i].last <= char32_t{0x10FFFF});
      if (i > 0) {
        // Adjacent ranges would have been merged by the generator.
        HARNESS_CHECK(table[i - 1].last + 1 < table[i].first);
      }
    }
  }
}

HARNESS_CASE(classifies_code_points) {
  struct Row {
    char32_t cp;
    bool printable;
    bool extend;
  };
  const Row rows[] = {
      {U' ', true, false},       {U'~', true, false},       {0x7F, false, false},
      {0x00, false, false},      {0x85, false, false},      {0xA0, true, false},
      {0xE9, true, false},       {0x0300, true, true},      {0x0301, true, true},
      {0x036F, true, true},      {0x0370, true, false},     {0x0378, false, false},
      {0x0488, true, true},      {0x09BE, true, true},      {0x200B, false, false},
      {0x200C, false, true},     {0x200D, false, false},    {0x2028, false, false},
      {0x2029, false, false},    {0xD800, false, false},    {0xDFFF, false, false},
      {0xE000, false, false},    {0xFEFF, false, false},    {0xFF9E, true, true},
      {0xFFFD, true, false},     {0x1F600, true, false},    {0xE0020, false, true},
      {0xE0100, true, true},     {0x10FFFF, false, false},  {0x110000, false, false},
  };
  for (const Row& row : rows) {
    // Beside the code point, so that a failed row names itself.
    HARNESS_INFO("code point " << hex(row.cp));
    HARNESS_CHECK(zarn::cli::is_printable(row.cp) == row.printable);
    HARNESS_CHECK(zarn::cli::is_grapheme_extend(row.cp) == row.extend);
  }
}
