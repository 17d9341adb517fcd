// Equality of two short texts such as command names and argument ids, as the
// parser compares them many times per command line.
#pragma once

#include <cstddef>
#include <string_view>

namespace zarn::cmdline {

// Byte-for-byte equality. Names differ mostly in their length or first byte,
// and are short, so those are compared first and the rest byte by byte in
// place rather than through a library call; two views of the same static text
// are equal at once.
constexpr bool same_text(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a.data() == b.data() || a.empty()) return true;
  if (a[0] != b[0]) return false;
  for (std::size_t i = 1; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace zarn::cmdline
