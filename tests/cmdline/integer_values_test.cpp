// Reading u64 and u32 words: signs, bounds and malformed text.
#include <cstdint>
#include <string>
#include <string_view>

#include "cmdline/integer_values.hpp"
#include "harness/check.hpp"
#include "harness/declare.hpp"
#include "harness/run_harness.hpp"

namespace {

using cmdline::IntegerReading;

struct Row {
  std::string_view text;
  bool ok;
  std::uint64_t value;
};

void check_rows(IntegerReading (*read)(std::string_view), std::string_view type, const Row* begin,
                const Row* end) {
  for (const Row* row = begin; row != end; ++row) {
    const IntegerReading got = read(row->text);
    const std::string context = std::string(type) + " \"" + std::string(row->text) + "\"";
    harness::check_eq(got.ok, row->ok, context);
    if (row->ok) harness::check_eq(got.value, row->value, context);
    harness::check_eq(got.problem.empty(), row->ok, context + ": a refusal says why");
  }
}

void u64_accepts_unsigned_decimal_with_one_plus() {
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
  check_rows(&cmdline::read_u64, "u64", std::begin(rows), std::end(rows));
}

void u32_reads_a_signed_number_then_checks_the_range() {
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
  check_rows(&cmdline::read_u32, "u32", std::begin(rows), std::end(rows));
}

constexpr harness::TestDescriptor tests[] = {
    harness::test("u64_accepts_unsigned_decimal_with_one_plus", &u64_accepts_unsigned_decimal_with_one_plus),
    harness::test("u32_reads_a_signed_number_then_checks_the_range",
                  &u32_reads_a_signed_number_then_checks_the_range),
};

}  // namespace

int main(int argc, char** argv) { return harness::main(argc, argv, tests); }
