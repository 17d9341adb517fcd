// Escaping of text inside a quoted string rendering: which characters are
// written as they are and which as an escape sequence; and the same escapes
// for the characters that would drive a terminal, in plain text.
//
//   "  ->  \"        \  ->  \\        TAB, CR, LF, NUL  ->  \t, \r, \n, \0
//   any other control, non-printable or grapheme-extending character
//      ->  \u{hex}, lowercase, no leading zeros (0x1B -> \u{1b})
//   every other character, ASCII or not (the single quote too), unchanged
//
// A byte that does not belong to a well-formed UTF-8 sequence renders as \x
// and two lowercase hex digits (\xff). No character ever renders that way, and
// a backslash in the text is always doubled, so the form cannot be confused
// with text or with the escape of a real code point such as U+00FF.
#pragma once

#include <string>
#include <string_view>

namespace zarn::cli {

// Appends the escaped form of the UTF-8 text `text` to `out` (without quotes).
// Never fails: malformed bytes are written in the \xNN form above.
void append_escaped_utf8(std::string& out, std::string_view text);

// Appends `text` with only what a terminal would act on instead of showing
// escaped, in the forms above: control characters (line ends and tabs
// included), other non-printable characters and malformed bytes. Quotes,
// backslashes and every printable character stay as they are, for text that
// is read rather than parsed back, such as an error message quoting the
// user's words.
void append_controls_escaped_utf8(std::string& out, std::string_view text);

// Appends the escaped form of text held as 16-bit code units, as paths are on
// platforms with 16-bit path units. Surrogate pairs are joined; an unpaired
// surrogate is no character and renders as its own value (\u{d800}).
void append_escaped_utf16(std::string& out, std::u16string_view text);

}  // namespace zarn::cli
