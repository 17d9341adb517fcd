// The debug rendering of command values and the escaping of texts.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "zarn/cli/values.hpp"
#include "zarn/cli/render/escape.hpp"
#include "zarn/cli/render/render.hpp"
#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"

// g++ 12 flags every member left out of a designated initializer, even an
// optional meant to stay empty; the values below leave such members out on purpose.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif

namespace {

using zarn::cli::Commands;
using zarn::cli::LiveCommands;

// Takes the inner variant, so that a row can pass a bare struct such as LiveCommands::Start and
// let it convert. The value is then wrapped twice, in LiveCommands and in Commands::Live, which is
// why the nested rows expect Live { command: ... } around the inner text.
Commands live(LiveCommands::Variant value) { return Commands{Commands::Live{LiveCommands{std::move(value)}}}; }

}  // namespace

// In the table loops below each rendering is checked with its row's name as
// context, so that every failed row shows and names itself.

HARNESS_CASE(renders_command_values) {
  struct Row {
    std::string_view name;
    Commands value;
    std::string_view expected;
  };
  // Members that a row leaves out still appear in the expected text with their defaults: None for
  // an optional, false for a flag, 0 for a number, [] for a list. The second Poll row gives no
  // timeout and expects timeout: 0, while its pulse_interval = 7 must become Some(7). A variant
  // without fields prints its bare name, with no braces. The numeric row uses 2^64 - 1 and 2^32 -
  // 1, which a signed conversion of the same width would turn negative.
  const Row rows[] = {
      {"unit variant", {Commands::Whoami{}}, "Whoami"},
      {"another unit variant", {Commands::GsdSetup{}}, "GsdSetup"},
      {"every field type of poll",
       {Commands::Poll{.id = "myid", .mode = "listen", .timeout = 500}},
       R"(Poll { id: "myid", mode: "listen", setup: false, live: false, psyche: false, timeout: 500, session_id: None, pulse_interval: None })"},
      {"optionals present",
       {Commands::Poll{.id = "a", .mode = "b", .setup = true, .session_id = "s", .pulse_interval = 7}},
       R"(Poll { id: "a", mode: "b", setup: true, live: false, psyche: false, timeout: 0, session_id: Some("s"), pulse_interval: Some(7) })"},
      {"send", {Commands::Send{.target = "target", .from = "from"}},
       R"(Send { target: "target", from: Some("from"), reply_to: None, deferred: false })"},
      {"flag set", {Commands::Doctor{.fix = true}}, "Doctor { fix: true }"},
      {"no id, all", {Commands::Stop{.all = true}}, "Stop { id: None, all: true }"},
      {"empty list and no path",
       {Commands::NewAlarm{.self_id = "me", .time_spec = "5m"}},
       R"(NewAlarm { self_id: "me", time_spec: "5m", message_file: None, message: [] })"},
      {"path and list",
       {Commands::NewAlarm{.self_id = "me", .time_spec = "5m", .message_file = "dir/a b.txt",
                           .message = {"hello", "there"}}},
       R"(NewAlarm { self_id: "me", time_spec: "5m", message_file: Some("dir/a b.txt"), message: ["hello", "there"] })"},
      {"u32 and u64",
       {Commands::PsycheWrapper{.self_id = "p", .period = 18446744073709551615u, .gen = 4294967295u,
                                .session_name = "s"}},
       R"(PsycheWrapper { self_id: "p", period: 18446744073709551615, gen: 4294967295, session_name: "s" })"},
      {"live nests its command",
       live(LiveCommands::Start{.id = "waffle", .period = 600}),
       R"(Live { command: Start { id: "waffle", period: Some(600) } })"},
      {"live signoff with neither optional", live(LiveCommands::Signoff{.id = "x"}),
       R"(Live { command: Signoff { id: "x", has_psyche: None, message: None } })"},
      {"live unit variant", live(LiveCommands::List{}), "Live { command: List }"},
      {"live list field", live(LiveCommands::ContextSave{.self_id = "s", .summary = {"summary", "text"}}),
       R"(Live { command: ContextSave { self_id: "s", summary: ["summary", "text"] } })"},
  };
  for (const Row& row : rows) {
    HARNESS_CAPTURE(row.name);
    // Compares the whole text, so the order of fields, the spacing and the quotes count as much as
    // the values.
    HARNESS_CHECK(zarn::cli::render(row.value) == row.expected);
  }
}

// Rendered directly, a LiveCommands must lack the Live { command: ... } wrapper that it gets
// inside a Commands.
HARNESS_CASE(renders_live_values_alone) {
  HARNESS_CHECK(zarn::cli::render(LiveCommands{LiveCommands::Stop{.all = true}}) == "Stop { id: None, all: true }");
}

HARNESS_CASE(escapes_strings) {
  struct Row {
    std::string_view name;
    // Owns its text because the nul row builds it from a temporary std::string, which a view would
    // outlive. That row also passes the length 3, since a plain literal would end at the zero byte
    // and leave just "a".
    std::string text;
    std::string_view expected;
  };
  const Row rows[] = {
      {"empty", "", R"("")"},
      {"double quote", "a\"b", R"("a\"b")"},
      {"backslash", "a\\b", R"("a\\b")"},
      {"line feed", "a\nb", R"("a\nb")"},
      {"tab", "\t", R"("\t")"},
      {"carriage return", "\r", R"("\r")"},
      {"nul", std::string("a\0b", 3), R"("a\0b")"},
      {"escape control", "\x1b[0m", R"("\u{1b}[0m")"},
      {"other C0 control", "\x01", R"("\u{1}")"},
      {"delete", "\x7f", R"("\u{7f}")"},
      {"single quote unchanged", "it's", R"("it's")"},
      {"printable non-ASCII unchanged", "caf\u00e9 \u65e5\u672c \U0001F600", "\"caf\u00e9 \u65e5\u672c \U0001F600\""},
      {"combining mark", "e\u0301", R"("e\u{301}")"},
      {"enclosing mark", "1\u20dd", R"("1\u{20dd}")"},
      {"zero width non-joiner", "a\u200cb", R"("a\u{200c}b")"},
      {"halfwidth voiced mark extends", "\uff9e", R"("\u{ff9e}")"},
      {"C1 control", "\u0085", R"("\u{85}")"},
      {"format character", "\u200b", R"("\u{200b}")"},
      {"line separator", "\u2028", R"("\u{2028}")"},
      {"private use", "\ue000", R"("\u{e000}")"},
      {"unassigned", "\u0378", R"("\u{378}")"},
      {"noncharacter at the top", "\U0010FFFF", R"("\u{10ffff}")"},
      {"no-break space prints", "a\u00a0b", "\"a\u00a0b\""},
  };
  for (const Row& row : rows) {
    HARNESS_CAPTURE(row.name);
    HARNESS_CHECK(zarn::cli::render_field(row.text) == row.expected);
  }
}

HARNESS_CASE(renders_malformed_utf8_bytes_apart_from_characters) {
  struct Row {
    std::string_view name;
    std::string text;
    std::string_view expected;
  };
  // Malformed input is shown byte by byte as \x and two digits. The bytes C0 AF would decode to
  // 0x2F, a slash, but in an overlong form, so both stay visible as bytes; ED A0 80 would be the
  // surrogate D800, and F4 90 80 80 would be 110000, one past the last code point. In the row cut
  // off before ASCII, z must survive and not be swallowed as a third byte. A hex digit must not
  // follow a \x escape in these literals, as it would become part of the escape.
  const Row rows[] = {
      {"lone continuation byte", "a\x80z", R"("a\x80z")"},
      {"byte never used", "\xff", R"("\xff")"},
      {"overlong slash", "\xc0\xaf", R"("\xc0\xaf")"},
      {"overlong three bytes", "\xe0\x80\xaf", R"("\xe0\x80\xaf")"},
      {"encoded surrogate", "\xed\xa0\x80", R"("\xed\xa0\x80")"},
      {"past the last code point", "\xf4\x90\x80\x80", R"("\xf4\x90\x80\x80")"},
      {"cut off at the end", "ok\xe2\x82", R"("ok\xe2\x82")"},
      {"cut off before ASCII", "\xe2\x82z", R"("\xe2\x82z")"},
      // U+0080 is a real control character: it keeps the \u{} form, distinct
      // from the malformed byte 0x80 above.
      {"well-formed C1 control", "\xc2\x80", R"("\u{80}")"},
      {"well-formed four bytes", "\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},
  };
  for (const Row& row : rows) {
    HARNESS_CAPTURE(row.name);
    HARNESS_CHECK(zarn::cli::render_field(row.text) == row.expected);
  }
}

HARNESS_CASE(escapes_utf16_units) {
  struct Row {
    std::string_view name;
    std::u16string units;
    std::string_view expected;
  };
  const Row rows[] = {
      {"ASCII", u"a\"b", R"(a\"b)"},
      {"unpaired high surrogate", std::u16string(1, char16_t(0xD800)), R"(\u{d800})"},
      {"unpaired low surrogate", std::u16string{u'a', char16_t(0xDC01)}, R"(a\u{dc01})"},
      {"high surrogate then ASCII", std::u16string{char16_t(0xD83D), u'x'}, R"(\u{d83d}x)"},
      {"surrogate pair", u"\U0001F600", "\U0001F600"},
      {"non-ASCII printable", u"\u00e9", "\u00e9"},
      {"combining mark", u"\u0301", R"(\u{301})"},
  };
  for (const Row& row : rows) {
    // Starts empty for each row, since the function appends and would otherwise keep the text of
    // earlier rows.
    std::string out;
    zarn::cli::append_escaped_utf16(out, row.units);
    HARNESS_CAPTURE(row.name);
    HARNESS_CHECK(out == row.expected);
  }
}

HARNESS_CASE(renders_fields_of_each_type) {
  using zarn::cli::render_field;
  HARNESS_CHECK(render_field(std::optional<std::string>()) == "None");
  HARNESS_CHECK(render_field(std::optional<std::string>("from")) == R"(Some("from"))");
  // A path escapes like a string, and list elements escape.
  HARNESS_CHECK(render_field(std::optional<std::filesystem::path>("a\\b\n")) == R"(Some("a\\b\n"))");
  // The empty second element must still show as a pair of quotes, so that it counts as an element.
  HARNESS_CHECK(render_field(std::vector<std::string>{"a\"", ""}) == R"(["a\"", ""])");
  // Presence decides between Some and None, not the value: a zero that was given is still Some(0).
  HARNESS_CHECK(render_field(std::optional<std::uint64_t>(0)) == "Some(0)");
  // A literal renders as text, not as a flag.
  HARNESS_CHECK(render_field("x") == R"("x")");
}
