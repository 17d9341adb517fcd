// Decimal readers for the u64, u32 and i64 value types.
#include "integer_values.hpp"

#include <limits>

namespace zarn::cmdline {

namespace {

constexpr std::string_view kEmpty = "cannot parse integer from empty string";
constexpr std::string_view kInvalidDigit = "invalid digit found in string";
constexpr std::string_view kTooLarge = "number too large to fit in target type";
constexpr std::string_view kTooSmall = "number too small to fit in target type";
constexpr std::string_view kOutOfU32 = "value is not in 0..=4294967295";

IntegerReading refused(std::string_view problem) { return {false, 0, problem}; }

// Reads the digits of `text` (no sign) into a magnitude of at most `limit`.
IntegerReading read_digits(std::string_view digits, std::uint64_t limit,
                           std::string_view too_large) {
  if (digits.empty()) return refused(kInvalidDigit);
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return refused(kInvalidDigit);
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (limit - digit) / 10) return refused(too_large);
    value = value * 10 + digit;
  }
  return {true, value, {}};
}

}  // namespace

IntegerReading read_u64(std::string_view text) {
  if (text.empty()) return refused(kEmpty);
  if (text.front() == '+') text.remove_prefix(1);
  return read_digits(text, std::numeric_limits<std::uint64_t>::max(), kTooLarge);
}

IntegerReading read_u32(std::string_view text) {
  if (text.empty()) return refused(kEmpty);
  const bool negative = text.front() == '-';
  if (negative || text.front() == '+') text.remove_prefix(1);
  constexpr auto max_i64 = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  // The magnitude of the most negative i64 is one more than the largest positive.
  IntegerReading magnitude = read_digits(text, negative ? max_i64 + 1 : max_i64,
                                         negative ? kTooSmall : kTooLarge);
  if (!magnitude.ok) return magnitude;
  if (negative && magnitude.value != 0) return refused(kOutOfU32);
  if (magnitude.value > std::numeric_limits<std::uint32_t>::max()) return refused(kOutOfU32);
  return magnitude;
}

IntegerReading read_i64(std::string_view text) {
  if (text.empty()) return refused(kEmpty);
  const bool negative = text.front() == '-';
  if (negative || text.front() == '+') text.remove_prefix(1);
  constexpr auto max_i64 = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  IntegerReading magnitude = read_digits(text, negative ? max_i64 + 1 : max_i64, negative ? kTooSmall : kTooLarge);
  if (!magnitude.ok || !negative) return magnitude;
  // Two's complement: the bits of the negated magnitude are those of the
  // negative number, the most negative one included.
  magnitude.value = ~magnitude.value + 1;
  return magnitude;
}

}  // namespace zarn::cmdline
