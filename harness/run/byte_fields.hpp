// Numbers and texts laid end to end in a string of bytes, and read back: the
// messages between the coordinator and its workers, and the handover to a
// worker started afresh. Both ends are the same program on the same machine,
// so a number travels as a fixed-size number in this machine's byte order,
// and a text after its size.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace zarn::harness::byte_fields {

inline void put_number(std::uint64_t number, std::string& bytes) {
  char raw[sizeof number];
  std::memcpy(raw, &number, sizeof number);
  bytes.append(raw, sizeof raw);
}

// Reads a number off the front of `bytes`; false when too few are left.
inline bool take_number(std::string_view& bytes, std::uint64_t& number) {
  if (bytes.size() < sizeof number) return false;
  std::memcpy(&number, bytes.data(), sizeof number);
  bytes.remove_prefix(sizeof number);
  return true;
}

inline void put_text(std::string_view text, std::string& bytes) {
  put_number(text.size(), bytes);
  bytes.append(text);
}

// Reads a text off the front of `bytes`; false when its size says more bytes
// than are left.
inline bool take_text(std::string_view& bytes, std::string& text) {
  std::uint64_t size = 0;
  if (!take_number(bytes, size) || bytes.size() < size) return false;
  text.assign(bytes.substr(0, static_cast<std::size_t>(size)));
  bytes.remove_prefix(static_cast<std::size_t>(size));
  return true;
}

}  // namespace zarn::harness::byte_fields
