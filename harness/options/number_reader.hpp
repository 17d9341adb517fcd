// Reading unsigned decimal numbers from option values and environment settings,
// with a reason for every way the text can fail to be one. The reasons are part
// of what users read ("... (error: invalid digit found in string)").
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>
#include <variant>

namespace harness {

// Why a text is not a number that fits.
enum class NumberError : std::uint8_t {
  // The text is empty.
  Empty,
  // A character is not a decimal digit (a lone "+" and any "-" included).
  InvalidDigit,
  // The digits make a number above the largest allowed value.
  TooLarge,
};

// The reason as users see it, e.g. "invalid digit found in string".
std::string_view reason_text(NumberError error);

// Reads `text` as an unsigned decimal number of at most `max`: one optional
// leading "+", then one or more digits, nothing else (no blanks, no sign "-").
// Characters are examined left to right and the first problem met is the one
// reported, so "99999999999999999999x" is too large rather than badly formed.
// Returns the number or the error; never throws.
std::variant<std::uint64_t, NumberError> read_decimal(
    std::string_view text, std::uint64_t max = std::numeric_limits<std::uint64_t>::max());

}  // namespace harness
