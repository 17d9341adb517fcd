// Feeds arbitrary bytes to the rendering of command values: as one string
// field, as 16-bit path units, and as an argument vector whose parse result
// (a command value or an error) is rendered whole.
//
// Properties: every rendering is valid UTF-8 and holds no raw control
// character (C0, DEL or C1); a string rendering is the text between two double
// quotes, and undoing its escapes gives the original bytes back, whatever they
// were (ill-formed bytes too, through their \xNN form); a 16-bit text comes
// back unit for unit.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zarn/cli/cli.hpp"
#include "zarn/cli/render/escape.hpp"
#include "zarn/cli/render/render.hpp"
#include "fuzz/fuzz_support.hpp"

using fuzz::require;

namespace {

void check_clean(std::string_view rendering) {
  require(fuzz::is_valid_utf8(rendering), "a rendering is not valid UTF-8", rendering);
  for (std::size_t pos = 0; pos < rendering.size();) {
    const fuzz::Decoded d = *fuzz::decode_utf8(rendering, pos);
    const bool control = d.code_point < 0x20 || (d.code_point >= 0x7F && d.code_point <= 0x9F);
    require(!control, "a rendering holds a raw control character", rendering);
    pos += d.length;
  }
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;  // the rendering writes lowercase digits only
}

// Undoes the escapes of a string rendering's inside. \u{...} gives the code
// point in UTF-8 (surrogates encoded like any value), \xNN the byte itself.
// Nothing when an escape is malformed.
std::optional<std::string> unescape(std::string_view escaped) {
  std::string text;
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] != '\\') {
      if (escaped[i] == '"') return std::nullopt;  // a quote inside must be escaped
      text += escaped[i];
      continue;
    }
    if (++i == escaped.size()) return std::nullopt;
    switch (escaped[i]) {
      case '"': text += '"'; break;
      case '\\': text += '\\'; break;
      case 't': text += '\t'; break;
      case 'r': text += '\r'; break;
      case 'n': text += '\n'; break;
      case '0': text += '\0'; break;
      case 'x': {
        if (i + 2 >= escaped.size()) return std::nullopt;
        const int high = hex_value(escaped[i + 1]);
        const int low = hex_value(escaped[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        const auto byte = static_cast<unsigned char>(high * 16 + low);
        if (byte < 0x80) return std::nullopt;  // only ill-formed bytes take this form
        text += static_cast<char>(byte);
        i += 2;
        break;
      }
      case 'u': {
        if (i + 1 >= escaped.size() || escaped[i + 1] != '{') return std::nullopt;
        char32_t value = 0;
        std::size_t j = i + 2;
        for (; j < escaped.size() && escaped[j] != '}'; ++j) {
          const int digit = hex_value(escaped[j]);
          if (digit < 0 || j - (i + 2) >= 6) return std::nullopt;
          value = value * 16 + static_cast<char32_t>(digit);
        }
        if (j == escaped.size() || j == i + 2) return std::nullopt;
        if (escaped[i + 2] == '0' && j > i + 3) return std::nullopt;  // no leading zeros
        fuzz::append_utf8(text, value);
        i = j;
        break;
      }
      default: return std::nullopt;
    }
  }
  return text;
}

void check_string_field(std::string_view text) {
  const std::string rendering = zarn::cli::render_field(text);
  check_clean(rendering);
  require(rendering.size() >= 2 && rendering.front() == '"' && rendering.back() == '"',
          "a string renders between double quotes", rendering);
  const std::optional<std::string> back = unescape(std::string_view(rendering).substr(1, rendering.size() - 2));
  require(back.has_value(), "a rendering with a malformed escape", rendering);
  require(*back == text, "unescaping the rendering did not give the text back", rendering);
}

// 16-bit units rendered as a path is on platforms with 16-bit path units.
void check_utf16(const std::uint8_t* data, std::size_t size) {
  std::u16string units;
  for (std::size_t i = 0; i + 1 < size; i += 2) units += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  std::string rendering;
  zarn::cli::append_escaped_utf16(rendering, units);
  check_clean(rendering);
  // The expected text: pairs joined into one code point, lone surrogates as themselves.
  std::string expected;
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t cp = units[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    }
    fuzz::append_utf8(expected, cp);
  }
  const std::optional<std::string> back = unescape(rendering);
  require(back.has_value() && *back == expected, "a 16-bit text did not come back", rendering);
}

void check_parse_result(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> words = fuzz::split_words(data, size);
  std::vector<std::string_view> items{"zarn"};
  items.insert(items.end(), words.begin(), words.end());
  const zarn::cmdline::Result<zarn::cli::Cli> parsed = zarn::cli::parse_cli(items);
  if (!parsed.ok()) {
    check_clean(zarn::cli::render(parsed.error()));
  } else if (parsed.value().command) {
    check_clean(zarn::cli::render(*parsed.value().command));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  check_string_field(std::string_view(reinterpret_cast<const char*>(data), size));
  check_utf16(data, size);
  check_parse_result(data, size);
  return 0;
}
