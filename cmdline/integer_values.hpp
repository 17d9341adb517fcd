// Reading the integer value types from a command-line word.
//
// u64 accepts what an unsigned decimal reader accepts: one optional "+", then
// digits only. u32 is read as a signed 64-bit number first (one optional "+"
// or "-") and must then lie in 0 to 4294967295, so "-0" is a valid u32 while
// "-1" is out of range rather than malformed. i64 accepts one optional "+" or
// "-", then digits only, within the signed 64-bit range; its value comes back
// as the bits of the signed number.
#pragma once

#include <cstdint>
#include <string_view>

namespace zarn::cmdline {

struct IntegerReading {
  bool ok = false;
  std::uint64_t value = 0;
  // Why the word was refused, for the diagnostic; empty when ok.
  std::string_view problem;
};

// Reads `text` as u64. Never throws, never allocates.
IntegerReading read_u64(std::string_view text);

// Reads `text` as u32 by way of a signed 64-bit number. Never throws, never
// allocates.
IntegerReading read_u32(std::string_view text);

// Reads `text` as i64. Never throws, never allocates.
IntegerReading read_i64(std::string_view text);

}  // namespace zarn::cmdline
