// Reading u64 and u32 words: signs, bounds and malformed text.
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "cmdline/integer_values.hpp"
#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"

namespace {

using zarn::cmdline::IntegerReading;

struct Row {
  std::string_view text;
  bool ok;
  // Compared only in accepted rows; a refused row writes 0 to fill the place.
  std::uint64_t value;
};

// Each reading is checked with its word as context, so a failed row names itself.
// A refusal says why; an acceptance has no problem to tell.
void check_rows(IntegerReading (*read)(std::string_view), std::span<const Row> rows) {
  for (const Row& row : rows) {
    const IntegerReading got = read(row.text);
    HARNESS_CAPTURE(row.text);
    HARNESS_CHECK(got.ok == row.ok);
    HARNESS_CHECK(got.problem.empty() == row.ok);
    if (row.ok) HARNESS_CHECK(got.value == row.value);
  }
}

}  // namespace

HARNESS_CASE(u64_accepts_unsigned_decimal_with_one_plus) {
  // 18446744073709551615 is the largest u64, and one more must be refused, not wrapped to 0. Both
  // refused large numbers have the same twenty digits as the largest, so counting digits cannot
  // detect the overflow. A minus sign is refused even before zero.
  static constexpr Row rows[] = {
      {"0", true, 0},
      {"500", true, 500},
      {"+7", true, 7},
      {"007", true, 7},
      {"18446744073709551615", true, 18446744073709551615u},
      {"18446744073709551616", false, 0},
      {"99999999999999999999", false, 0},
      {"", false, 0},
      {"+", false, 0},
      {"-", false, 0},
      {"-7", false, 0},
      {"-0", false, 0},
      {"++7", false, 0},
      {"+-7", false, 0},
      {" 7", false, 0},
      {"7 ", false, 0},
      {"1e3", false, 0},
      {"0x10", false, 0},
      {"abc", false, 0},
  };
  check_rows(&zarn::cmdline::read_u64, rows);
}

HARNESS_CASE(u32_reads_a_signed_number_then_checks_the_range) {
  // Unlike the u64 reader, this one accepts "-0" as zero, while "-1" is a number below the range.
  // The four rows of nineteen digits lie at and just beyond both ends of a signed 64-bit integer,
  // so overflow of the wider type must be refused as well as values above 4294967295.
  static constexpr Row rows[] = {
      {"0", true, 0},
      {"+7", true, 7},
      {"-0", true, 0},
      {"4294967295", true, 4294967295u},
      {"4294967296", false, 0},
      {"-1", false, 0},
      {"-7", false, 0},
      {"9223372036854775807", false, 0},
      {"9223372036854775808", false, 0},
      {"-9223372036854775808", false, 0},
      {"-9223372036854775809", false, 0},
      {"", false, 0},
      {"+", false, 0},
      {"-", false, 0},
      {"+-1", false, 0},
      {"12a", false, 0},
  };
  check_rows(&zarn::cmdline::read_u32, rows);
}
