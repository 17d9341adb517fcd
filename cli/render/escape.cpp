// UTF-8 and UTF-16 decoding for the string rendering, and the escape rules.
#include "zarn/cli/render/escape.hpp"

#include <cstdint>

#include "unicode_properties.hpp"

namespace zarn::cli {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void append_hex(std::string& out, std::uint32_t value) {
  char digits[8];
  int count = 0;
  do {
    digits[count++] = kHexDigits[value & 0xF];
    value >>= 4;
  } while (value != 0);
  while (count > 0) out += digits[--count];
}

void append_utf8(std::string& out, char32_t cp) {
  auto unit = [&](std::uint32_t bits) { out += static_cast<char>(bits); };
  if (cp < 0x80) {
    unit(cp);
  } else if (cp < 0x800) {
    unit(0xC0 | (cp >> 6));
    unit(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    unit(0xE0 | (cp >> 12));
    unit(0x80 | ((cp >> 6) & 0x3F));
    unit(0x80 | (cp & 0x3F));
  } else {
    unit(0xF0 | (cp >> 18));
    unit(0x80 | ((cp >> 12) & 0x3F));
    unit(0x80 | ((cp >> 6) & 0x3F));
    unit(0x80 | (cp & 0x3F));
  }
}

// Appends the escape for `cp` and returns true, or returns false when `cp` is
// written as itself.
bool append_escape(std::string& out, char32_t cp) {
  switch (cp) {
    case U'"': out += "\\\""; return true;
    case U'\\': out += "\\\\"; return true;
    case U'\t': out += "\\t"; return true;
    case U'\r': out += "\\r"; return true;
    case U'\n': out += "\\n"; return true;
    case U'\0': out += "\\0"; return true;
    default: break;
  }
  if (is_printable(cp) && !is_grapheme_extend(cp)) return false;
  out += "\\u{";
  append_hex(out, cp);
  out += '}';
  return true;
}

// A decoded UTF-8 sequence; `length` 0 means the bytes at hand are malformed.
struct Decoded {
  char32_t cp = 0;
  std::size_t length = 0;
};

// Decodes one well-formed UTF-8 sequence at the start of `text` (not empty).
// Overlong forms, surrogates, values above U+10FFFF and cut-off sequences are
// malformed.
Decoded decode_utf8(std::string_view text) {
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return {lead, 1};

  std::size_t length = 0;
  char32_t cp = 0;
  // The bounds of the second byte narrow for the leads that could otherwise
  // encode an overlong form, a surrogate or a value past U+10FFFF.
  std::uint8_t second_min = 0x80, second_max = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
    if (lead == 0xE0) second_min = 0xA0;
    if (lead == 0xED) second_max = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
    if (lead == 0xF0) second_min = 0x90;
    if (lead == 0xF4) second_max = 0x8F;
  } else {
    return {};
  }
  if (text.size() < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    const std::uint8_t b = byte(i);
    const std::uint8_t min = i == 1 ? second_min : 0x80;
    const std::uint8_t max = i == 1 ? second_max : 0xBF;
    if (b < min || b > max) return {};
    cp = (cp << 6) | (b & 0x3F);
  }
  return {cp, length};
}

bool is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Walks the UTF-8 text: malformed bytes take the \xNN form; `escape` appends
// the escape of a character, or returns false to keep its original bytes.
template <typename Escape>
void append_utf8_with(std::string& out, std::string_view text, Escape escape) {
  while (!text.empty()) {
    const Decoded d = decode_utf8(text);
    if (d.length == 0) {
      out += "\\x";
      const auto b = static_cast<std::uint8_t>(text[0]);
      out += kHexDigits[b >> 4];
      out += kHexDigits[b & 0xF];
      text.remove_prefix(1);
      continue;
    }
    if (!escape(out, d.cp)) out.append(text.substr(0, d.length));
    text.remove_prefix(d.length);
  }
}

}  // namespace

void append_escaped_utf8(std::string& out, std::string_view text) {
  append_utf8_with(out, text, &append_escape);
}

void append_controls_escaped_utf8(std::string& out, std::string_view text) {
  append_utf8_with(out, text, [](std::string& to, char32_t cp) {
    return cp != U'"' && cp != U'\\' && !is_grapheme_extend(cp) && append_escape(to, cp);
  });
}

void append_escaped_utf16(std::string& out, std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (is_high_surrogate(text[i]) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
      cp = 0x10000 + ((static_cast<char32_t>(text[i]) - 0xD800) << 10) +
           (static_cast<char32_t>(text[i + 1]) - 0xDC00);
      ++i;
    }
    // A lone surrogate is not printable, so it always takes the \u{...} form.
    if (!append_escape(out, cp)) append_utf8(out, cp);
  }
}

}  // namespace zarn::cli
