// The JSON writer: exact text for plain values, and for hostile strings a real
// JSON parser must read back what was written (or U+FFFD where the bytes were
// not UTF-8).
#include <nlohmann/json.hpp>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>

#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"
#include "zarn/harness/failure.hpp"
#include "harness/report/markup/json_writer.hpp"

namespace {

using zarn::harness::markup::JsonWriter;

std::string written(const std::function<void(JsonWriter&)>& build) {
  std::ostringstream out;
  JsonWriter json(out);
  build(json);
  return out.str();
}

std::string string_value(std::string_view text) {
  return written([&](JsonWriter& json) { json.object().field("v", text); });
}

// Reads `text` with a parser that is not ours; fails naming `row` if it refuses.
nlohmann::json parse(const std::string& text, std::string_view row) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& error) {
    zarn::harness::fail(std::string(row) + ": not JSON: " + error.what() + "\n  text: " + text);
  }
}

// Whether `text` holds a control byte as it is, unescaped.
bool holds_raw_control(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

}  // namespace

// Each row's result is checked with the row's name or input as context, so
// that every bad row shows and names itself.

HARNESS_CASE(json_writer_writes_values_exactly) {
  struct Row {
    std::string_view name;
    std::function<void(JsonWriter&)> build;
    std::string_view expected;
  };
  const Row rows[] = {
      {"empty object", [](JsonWriter& j) { j.object(); }, R"({})"},
      {"members in order",
       [](JsonWriter& j) { j.object().field("b", "x").field("a", true).field("n", std::size_t{3}); },
       R"({"b":"x","a":true,"n":3})"},
      {"a literal stays a string", [](JsonWriter& j) { j.object().field("k", "false"); }, R"({"k":"false"})"},
      {"integers",
       [](JsonWriter& j) {
         j.object().field("a", 0).field("b", -5).field("c", std::numeric_limits<std::uint64_t>::max()).field(
             "d", std::numeric_limits<std::int64_t>::min());
       },
       R"({"a":0,"b":-5,"c":18446744073709551615,"d":-9223372036854775808})"},
      {"doubles",
       [](JsonWriter& j) { j.object().field("a", 0.25).field("b", 1.5e-7).field("c", 2.0).field("d", -0.0); },
       R"({"a":0.25,"b":1.5e-07,"c":2,"d":-0})"},
      {"no NaN or infinity in JSON",
       [](JsonWriter& j) {
         j.object().field("nan", std::nan("")).field("inf", std::numeric_limits<double>::infinity());
       },
       R"({"nan":null,"inf":null})"},
      {"values in sequence",
       [](JsonWriter& j) {
         j.object().field("n", 1);
         j.object().field("n", 2);
       },
       R"({"n":1}{"n":2})"},
      {"keys are escaped too", [](JsonWriter& j) { j.object().field("a\"b\n", 1); }, R"({"a\"b\n":1})"},
  };
  for (const Row& row : rows) {
    HARNESS_CAPTURE(row.name);
    HARNESS_CHECK(written(row.build) == row.expected);
  }
}

HARNESS_CASE(json_writer_escapes_specials_and_controls) {
  struct Row {
    std::string_view input;
    std::string_view expected;
  };
  const Row rows[] = {
      {"plain text", R"({"v":"plain text"})"},
      {"quote \" backslash \\ slash /", R"({"v":"quote \" backslash \\ slash /"})"},
      {"\b\f\n\r\t", R"({"v":"\b\f\n\r\t"})"},
      {std::string_view("\0\x01\x1f\x7f", 4), R"({"v":"\u0000\u0001\u001f\u007f"})"},
      {"Gr\xc3\xbc\xc3\x9f" "e \xe2\x9c\x93 \xf0\x9f\x98\x80", "{\"v\":\"Gr\xc3\xbc\xc3\x9f" "e \xe2\x9c\x93 \xf0\x9f\x98\x80\"}"},
  };
  for (const Row& row : rows) {
    HARNESS_CAPTURE(row.input);
    HARNESS_CHECK(string_value(row.input) == row.expected);
  }

  // Every ASCII byte alone reads back as itself, and none is left raw if it is a control.
  for (int byte = 0; byte < 0x80; ++byte) {
    const std::string input(1, static_cast<char>(byte));
    const std::string text = string_value(input);
    const std::string row = "byte " + std::to_string(byte);
    HARNESS_CAPTURE(row);
    HARNESS_CHECK(parse(text, row)["v"].get<std::string>() == input);
    HARNESS_CAPTURE(text);
    HARNESS_CHECK(!holds_raw_control(text));
  }
}

HARNESS_CASE(json_writer_replaces_ill_formed_utf8) {
  // n times U+FFFD
  const auto r = [](std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += "\xEF\xBF\xBD";
    return text;
  };
  struct Row {
    std::string_view name;
    std::string_view input;
    std::string expected;  // the string a reader gets back
  };
  const Row rows[] = {
      {"stray lead and cut sequence", "\xff\xc3(", r(2) + "("},
      {"lone continuation bytes", "a\x80\xbf" "b", "a" + r(2) + "b"},
      {"overlong slash", "\xc0\xaf", r(2)},
      {"overlong three-byte", "\xe0\x80\xaf", r(3)},
      {"surrogate", "\xed\xa0\x80", r(3)},
      {"above U+10FFFF", "\xf4\x90\x80\x80", r(4)},
      {"truncated at the end", "ok\xe2\x82", "ok" + r(1)},
      {"truncated four-byte before ASCII", "\xf0\x9f\x98(", r(1) + "("},
      {"largest code point kept", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
      {"U+FFFF kept (valid in JSON)", "\xef\xbf\xbf", "\xef\xbf\xbf"},
  };
  for (const Row& row : rows) {
    const std::string text = string_value(row.input);
    HARNESS_CAPTURE(row.name);
    HARNESS_CHECK(parse(text, row.name)["v"].get<std::string>() == row.expected);
  }
}

// Arbitrary bytes, as a case may print them, always give JSON a parser accepts.
HARNESS_CASE(json_writer_any_bytes_give_valid_json) {
  std::uint32_t state = 12345;
  const auto next_byte = [&] {
    state = state * 1103515245u + 12345u;
    return static_cast<char>(state >> 16);
  };
  for (int round = 0; round < 2000; ++round) {
    std::string input(static_cast<std::size_t>(round % 40), '\0');
    for (char& c : input) c = next_byte();
    const std::string text = written([&](JsonWriter& j) { j.object().field(input, input); });
    const std::string row = "round " + std::to_string(round);
    const nlohmann::json value = parse(text, row);
    HARNESS_CAPTURE(row);
    HARNESS_CHECK(value.size() == std::size_t{1});
  }
}
