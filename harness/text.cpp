// The out-of-line part of showing values: quoting, numbers, streaming.
#include "zarn/harness/text.hpp"

#include <charconv>
#include <cstdio>
#include <exception>
#include <system_error>
#include <sstream>

namespace zarn::harness::detail {

namespace {

void append_escaped(std::string& text, char c) {
  switch (c) {
    case '"': text += "\\\""; return;
    case '\\': text += "\\\\"; return;
    case '\n': text += "\\n"; return;
    case '\r': text += "\\r"; return;
    case '\t': text += "\\t"; return;
    default: break;
  }
  auto byte = static_cast<unsigned char>(c);
  if (byte < 0x20 || byte == 0x7f) {
    char code[8];
    std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(byte));
    text += code;
  } else {
    text += c;
  }
}

}  // namespace

std::string quoted(std::string_view value) {
  std::string text = "\"";
  for (char c : value) append_escaped(text, c);
  return text + '"';
}

std::string quoted(char c) {
  std::string text = "'";
  if (c == '\'') {
    text += "\\'";
  } else if (c == '"') {
    text += '"';
  } else {
    append_escaped(text, c);
  }
  return text + '\'';
}

std::string number_text(long long value) { return std::to_string(value); }
std::string number_text(unsigned long long value) { return std::to_string(value); }

namespace {

// The shortest text that reads back as the same value: two different values
// never show alike, and 0.1 shows as 0.1.
template <class F>
std::string shortest(F value) {
  char text[64];
  auto [end, error] = std::to_chars(text, text + sizeof text, value);
  if (error != std::errc()) return "?";
  return std::string(text, end);
}

}  // namespace

std::string number_text(float value) { return shortest(value); }
std::string number_text(double value) { return shortest(value); }
std::string number_text(long double value) { return shortest(value); }

std::string pointer_text(const void* pointer) {
  if (pointer == nullptr) return "nullptr";
  char text[32];
  std::snprintf(text, sizeof text, "%p", pointer);
  return text;
}

// A value whose operator<< throws still leaves its check's own text and line
// to report: the exception becomes the value's text.
std::string streamed(void (*write)(std::ostream&, const void*), const void* value) {
  std::ostringstream out;
  try {
    write(out, value);
  } catch (const std::exception& error) {
    return std::string("(its operator<< threw: ") + error.what() + ")";
  } catch (...) {
    return "(its operator<< threw)";
  }
  return out.str();
}

}  // namespace zarn::harness::detail
