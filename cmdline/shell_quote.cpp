// Single-quoting for sh-like shells and for fish.
#include "shell_quote.hpp"

namespace zarn::cmdline::completion {

// Builds shell words and names byte by byte; the quoting functions keep the bytes of UTF-8
// characters, while identifier turns each into '_'.
std::string sh_quote(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\0') continue;
    if (c == '\'') {
      // Nothing can be escaped inside sh single quotes, so this closes them, adds an escaped quote
      // and reopens them.
      out += "'\\''";
    } else {
      out += c;
    }
  }
  out += '\'';
  return out;
}

std::string fish_quote(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\0') continue;
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  out += '\'';
  return out;
}

std::string identifier(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    out += plain ? c : '_';
  }
  return out;
}

}  // namespace zarn::cmdline::completion
