// The decimal reader for the f64 value type.
#include "float_values.hpp"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <clocale>
#include <cstring>
#include <string>
#include <string_view>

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

// The decimal point of the program's LC_NUMERIC, which the C reader and
// writer use: "." unless the program chose a locale (a program that calls
// setlocale(LC_ALL, "") under a German locale gets ","). A command line and
// help always write numbers with ".", whatever the locale.
std::string_view locale_point() {
  const char* point = std::localeconv()->decimal_point;
  return point != nullptr && *point != '\0' ? std::string_view(point) : std::string_view(".");
}

// Room for the locale's decimal point in place of "."; no locale's is longer.
constexpr std::size_t kLongestPoint = 8;

}  // namespace

FloatReading read_f64(std::string_view text) {
  if (text.empty()) return {false, 0, kEmpty};
  if (text.size() > kLongestNumber || !decimal_shape(text)) return {false, 0, kInvalid};
  // The C reader wants a terminated text; the word is short, so it is
  // copied onto the stack. Only digits, signs, 'e' and '.' reach it, the
  // '.' written as the locale's point so that the reader takes all of it.
  const std::string_view point = locale_point();
  if (point.size() > kLongestPoint) return {false, 0, kInvalid};
  char buffer[kLongestNumber + kLongestPoint + 1];
  std::size_t length = 0;
  for (const char c : text) {
    if (c == '.') {
      std::memcpy(buffer + length, point.data(), point.size());
      length += point.size();
    } else {
      buffer[length++] = c;
    }
  }
  buffer[length] = '\0';
  char* end = nullptr;
  const double value = std::strtod(buffer, &end);
  if (end != buffer + length) return {false, 0, kInvalid};
  if (!std::isfinite(value)) return {false, 0, kTooLarge};
  return {true, value, {}};
}

std::string float_text(double value) {
  char buffer[64];
  const int length = std::snprintf(buffer, sizeof buffer, "%.15g", value);
  std::string text(buffer, length > 0 ? static_cast<std::size_t>(length) : 0);
  const std::string_view point = locale_point();
  if (point != ".") {
    if (const std::size_t at = text.find(point); at != std::string::npos) text.replace(at, point.size(), ".");
  }
  return text;
}

}  // namespace zarn::cmdline
