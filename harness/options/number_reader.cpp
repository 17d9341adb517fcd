// Unsigned decimal reading with the reasons users see.
#include "harness/options/number_reader.hpp"

namespace zarn::harness {

namespace {

Error empty() { return {"cannot parse integer from empty string"}; }
Error invalid_digit() { return {"invalid digit found in string"}; }
Error too_large() { return {"number too large to fit in target type"}; }

}  // namespace

Result<std::uint64_t> read_decimal(std::string_view text, std::uint64_t max) {
  if (text.empty()) return empty();
  if (text.front() == '+') {
    text.remove_prefix(1);
    // A sign with nothing after it is a malformed number, not an empty one.
    if (text.empty()) return invalid_digit();
  }
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return invalid_digit();
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (max - digit) / 10) return too_large();
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace zarn::harness
