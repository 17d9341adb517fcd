// The JSON writer's objects and its single escaping routine.
#include "harness/report/markup/json_writer.hpp"

#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <system_error>

#include "harness/report/markup/utf8_scan.hpp"

namespace zarn::harness::markup {

namespace {

// The short escapes JSON defines; every other control character is written as
// \u00XX. DEL is escaped too, so that the output holds no invisible characters.
std::string_view short_escape(unsigned char byte) {
  switch (byte) {
    case '"': return "\\\"";
    case '\\': return "\\\\";
    case '\b': return "\\b";
    case '\f': return "\\f";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: return {};
  }
}

bool needs_escape(unsigned char byte) { return byte < 0x20 || byte == '"' || byte == '\\' || byte == 0x7F; }

// Copies text in runs instead of byte by byte: a run grows while its bytes need no change and is
// flushed when one does. Everything before run_start has already been written, in its final form.
// For a, line feed, b, the loop flushes "a", writes the two characters \n, sets run_start to 2,
// and the last flush writes "b". Empty text gives just the two quotes.
void write_escaped(std::ostream& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.put('"');
  std::size_t run_start = 0;  // bytes [run_start, pos) are copied unchanged
  std::size_t pos = 0;
  const auto flush_run = [&] { out.write(text.data() + run_start, static_cast<std::streamsize>(pos - run_start)); };
  while (pos < text.size()) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80 && !needs_escape(byte)) {
      ++pos;
      continue;
    }
    if (byte >= 0x80) {
      const Utf8Step step = next_utf8(text, pos);
      if (step.valid) {
        // A valid sequence stays in the run: only pos moves, so its bytes go out with the next
        // flush.
        pos += step.length;
        continue;
      }
      // The flush has to come before pos moves, because the run ends at pos and would otherwise
      // take in the ill-formed bytes.
      flush_run();
      out << kReplacementCharacter;
      pos += step.length;
      run_start = pos;
      continue;
    }
    flush_run();
    if (const std::string_view escape = short_escape(byte); !escape.empty()) {
      out << escape;
    } else {
      const char unicode[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
      out.write(unicode, sizeof unicode);
    }
    ++pos;
    run_start = pos;
  }
  flush_run();
  out.put('"');
}

}  // namespace

// --- JsonWriter ---------------------------------------------------------------

JsonObject JsonWriter::object() {
  assert(!object_open_ && "an object starts only when the previous one has ended");
  // JsonObject cannot be copied; it is built directly in the caller's variable, so the opening
  // brace is written once and the closing one when that variable ends.
  return JsonObject(*this);
}

void JsonWriter::write_string(std::string_view text) { write_escaped(out_, text); }

void JsonWriter::write_bool(bool value) { out_ << (value ? "true" : "false"); }

void JsonWriter::write_null() { out_ << "null"; }

void JsonWriter::write_unsigned(std::uint64_t value) {
  // The largest 64-bit value has 20 digits, so 24 characters are enough. std::to_chars adds no
  // terminator, hence the length taken from end, and it ignores the stream's locale, which could
  // otherwise insert digit grouping.
  std::array<char, 24> digits{};
  const auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  assert(ec == std::errc{});
  out_.write(digits.data(), end - digits.data());
}

void JsonWriter::write_signed(std::int64_t value) {
  std::array<char, 24> digits{};
  const auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  assert(ec == std::errc{});
  out_.write(digits.data(), end - digits.data());
}

void JsonWriter::write_double(double value) {
  // JSON has no NaN or infinity; null says "no usable number" honestly.
  if (!std::isfinite(value)) {
    write_null();
    return;
  }
  // The shortest text that reads back as the same double; its forms ("0.25",
  // "1e-07") are all valid JSON numbers.
  std::array<char, 32> digits{};
  // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308, so
  // the conversion cannot run out of room.
  const auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  assert(ec == std::errc{});
  out_.write(digits.data(), end - digits.data());
}

// --- JsonObject ---------------------------------------------------------------

JsonObject::JsonObject(JsonWriter& writer) : writer_(writer) {
  writer_.object_open_ = true;
  writer_.out_.put('{');
}

JsonObject::~JsonObject() {
  writer_.out_.put('}');
  // Lets the next call of object() pass its assertion.
  writer_.object_open_ = false;
}

// Puts the comma before each member except the first, so no trailing comma has to be taken back
// when the object ends. A value must follow each call, as the text stops after the colon.
void JsonObject::write_key(std::string_view key) {
  if (!first_) writer_.out_.put(',');
  first_ = false;
  writer_.write_string(key);
  writer_.out_.put(':');
}

JsonObject& JsonObject::field(std::string_view key, std::string_view value) {
  write_key(key);
  writer_.write_string(value);
  return *this;
}

JsonObject& JsonObject::field(std::string_view key, const char* value) {
  // The length is found from the terminating zero, so value must not be null.
  return field(key, std::string_view(value));
}

JsonObject& JsonObject::field(std::string_view key, bool value) {
  write_key(key);
  writer_.write_bool(value);
  return *this;
}

JsonObject& JsonObject::field(std::string_view key, const std::vector<std::string_view>& values) {
  write_key(key);
  writer_.out_.put('[');
  // An empty list skips the loop and comes out as [].
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i != 0) writer_.out_.put(',');
    writer_.write_string(values[i]);
  }
  writer_.out_.put(']');
  return *this;
}

JsonObject& JsonObject::field(std::string_view key, double value) {
  write_key(key);
  writer_.write_double(value);
  return *this;
}

}  // namespace zarn::harness::markup
