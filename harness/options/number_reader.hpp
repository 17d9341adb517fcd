// Reading unsigned decimal numbers from option values and environment settings,
// with a reason for every way the text can fail to be one. The reasons are part
// of what users read ("... (error: invalid digit found in string)").
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

#include "harness/result.hpp"

namespace zarn::harness {

// Reads `text` as an unsigned decimal number of at most `max`: one optional
// leading "+", then one or more digits, nothing else (no blanks, no sign "-").
// Characters are examined left to right and the first problem met is the one
// reported, so "99999999999999999999x" is too large rather than badly formed.
// The error's message is the reason alone, for the caller to place:
//   "cannot parse integer from empty string"   the text is empty;
//   "invalid digit found in string"            a character is not a decimal
//                                              digit (a lone "+" and any "-"
//                                              included);
//   "number too large to fit in target type"   the digits make a number above
//                                              `max`.
// Never throws.
Result<std::uint64_t> read_decimal(std::string_view text,
                                   std::uint64_t max = std::numeric_limits<std::uint64_t>::max());

}  // namespace zarn::harness
