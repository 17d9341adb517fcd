// Breaking help texts into lines that fit a given number of columns.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zarn::cmdline {

// The columns `text` takes on a terminal: one per character of its UTF-8
// encoding (wide and combining characters are not told apart).
std::size_t display_width(std::string_view text);

// Appends `text` to `out` in lines of at most `width` columns. The first line
// continues a line that already holds `column` columns; every later line starts
// with `indent` blanks. Lines break at blanks, which are dropped at the break;
// a word longer than a whole line is never split but gets a line of its own. A
// line end inside `text` starts a new, indented line. Appends no final line end.
void append_wrapped(std::string& out, std::string_view text, std::size_t column, std::size_t indent,
                    std::size_t width);

}  // namespace zarn::cmdline
