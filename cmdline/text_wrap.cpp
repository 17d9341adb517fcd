// Greedy line breaking for help texts.
#include "text_wrap.hpp"

namespace zarn::cmdline {

// Fills lines word by word, tracking the current column and measuring words with display_width, so
// that multibyte characters don't break lines early.
std::size_t display_width(std::string_view text) {
  std::size_t columns = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte character
  // counts once.
  for (const char c : text) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return columns;
}

void append_wrapped(std::string& out, std::string_view text, std::size_t column, std::size_t indent,
                    std::size_t width) {
  bool line_has_word = false;
  auto new_line = [&] {
    out += '\n';
    out.append(indent, ' ');
    column = indent;
    line_has_word = false;
  };
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (c == '\n') {
      new_line();
      ++at;
      continue;
    }
    if (c == ' ') {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && text[end] != ' ' && text[end] != '\n') ++end;
    const std::string_view word = text.substr(at, end - at);
    const std::size_t word_width = display_width(word);
    // With width 10 and column 4, a 6-column word needs 11 and moves down. A line's first word
    // never breaks, which avoids empty lines.
    if (line_has_word && column + 1 + word_width > width) new_line();
    if (line_has_word) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word_width;
    line_has_word = true;
    at = end;
  }
}

}  // namespace zarn::cmdline
