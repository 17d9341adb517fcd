// The two character properties that decide whether the string rendering writes
// a character as it is or as an escape.
#pragma once

namespace zarn::cli {

// True when `cp` attaches to the character before it when shown (a combining
// or enclosing mark, a zero width non-joiner, ...). Such a character is always
// escaped so that a rendering never merges it into the quote or the character
// in front of it. Values above U+10FFFF give false.
bool is_grapheme_extend(char32_t cp);

// True when `cp` is an assigned character that shows as itself: not a control,
// format character, surrogate, private-use or unassigned code point, and not
// U+2028 or U+2029. Values above U+10FFFF give false.
bool is_printable(char32_t cp);

}  // namespace zarn::cli
