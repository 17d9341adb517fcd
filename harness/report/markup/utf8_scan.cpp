// The table of well-formed UTF-8 byte sequences: the lead byte fixes the length
// and the allowed range of the second byte; later bytes are always 80..BF.
#include "harness/report/markup/utf8_scan.hpp"

namespace zarn::harness::markup {

namespace {

struct LeadRule {
  std::size_t length;
  unsigned char second_low;
  unsigned char second_high;
  char32_t lead_bits;
};

// Returns the rule for a lead byte of two to four bytes, or length 0 for a byte
// that cannot begin a sequence (continuation bytes, C0, C1, F5..FF).
LeadRule rule_for(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF, lead & 0x1Fu};
  if (lead == 0xE0) return {3, 0xA0, 0xBF, lead & 0x0Fu};  // no overlong forms
  if (lead == 0xED) return {3, 0x80, 0x9F, lead & 0x0Fu};  // no surrogates
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF, lead & 0x0Fu};
  if (lead == 0xF0) return {4, 0x90, 0xBF, lead & 0x07u};  // no overlong forms
  if (lead == 0xF4) return {4, 0x80, 0x8F, lead & 0x07u};  // nothing above U+10FFFF
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF, lead & 0x07u};
  return {0, 0, 0, 0};
}

}  // namespace

Utf8Step next_utf8(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) return {lead, 1, true};

  const LeadRule rule = rule_for(lead);
  if (rule.length == 0) return {0, 1, false};

  char32_t code_point = rule.lead_bits;
  for (std::size_t i = 1; i < rule.length; ++i) {
    if (pos + i >= text.size()) return {0, i, false};
    const auto byte = static_cast<unsigned char>(text[pos + i]);
    const unsigned char low = i == 1 ? rule.second_low : 0x80;
    const unsigned char high = i == 1 ? rule.second_high : 0xBF;
    if (byte < low || byte > high) return {0, i, false};
    code_point = (code_point << 6) | (byte & 0x3Fu);
  }
  return {code_point, rule.length, true};
}

}  // namespace zarn::harness::markup
