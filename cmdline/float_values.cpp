// The decimal reader for the f64 value type.
#include "float_values.hpp"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zarn::cmdline {

namespace {

constexpr std::string_view kEmpty = "cannot parse float from empty string";
constexpr std::string_view kInvalid = "invalid float literal";
constexpr std::string_view kTooLarge = "number too large to fit in target type";

// Longer words are no number a person types; they are refused as invalid
// rather than copied to the heap to be read.
constexpr std::size_t kLongestNumber = 127;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Whether `text` has the shape of a decimal number, by hand: the C reader
// would also take hexadecimal forms, "inf", "nan" and leading blanks.
bool decimal_shape(std::string_view text) {
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  std::size_t digits = 0;
  while (at < text.size() && is_digit(text[at])) ++at, ++digits;
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && is_digit(text[at])) ++at, ++digits;
  }
  if (digits == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    std::size_t exponent_digits = 0;
    while (at < text.size() && is_digit(text[at])) ++at, ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  return at == text.size();
}

}  // namespace

FloatReading read_f64(std::string_view text) {
  if (text.empty()) return {false, 0, kEmpty};
  if (text.size() > kLongestNumber || !decimal_shape(text)) return {false, 0, kInvalid};
  // The C reader wants a terminated text; the word is short, so it is
  // copied onto the stack. Only digits, signs, 'e' and '.' reach it; the
  // decimal point is the C locale's, which a program keeps unless it
  // changes LC_NUMERIC itself.
  char buffer[kLongestNumber + 1];
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  const double value = std::strtod(buffer, nullptr);
  if (!std::isfinite(value)) return {false, 0, kTooLarge};
  return {true, value, {}};
}

std::string float_text(double value) {
  char buffer[32];
  const int length = std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return std::string(buffer, length > 0 ? static_cast<std::size_t>(length) : 0);
}

}  // namespace zarn::cmdline
