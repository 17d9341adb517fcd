// A small streaming JSON writer for the harness's machine-readable reports,
// whose events are flat objects of strings, numbers, flags and lists of
// strings, one per line.
//
// An object is a scope: opening one writes its brace, destroying it writes the
// closing one, so a report cannot leave an event unclosed.
// Every string goes through one escaping routine, which makes any byte sequence
// safe: quotes, backslashes and control characters are escaped, and each
// ill-formed UTF-8 sequence becomes U+FFFD, so the output is always valid UTF-8
// JSON whatever a case printed.
//
//   JsonWriter json(out);
//   {
//     auto event = json.object();
//     event.field("type", "test").field("passed", std::size_t{3});
//   }  // writes {"type":"test","passed":3}
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string_view>
#include <type_traits>
#include <vector>

namespace zarn::harness::markup {

class JsonObject;

class JsonWriter {
 public:
  // Writes to `out`, which must outlive the writer and every scope it opens.
  explicit JsonWriter(std::ostream& out) : out_(out) {}
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  // Opens an object; several may follow one another (one per line, say), each
  // once the one before has ended.
  JsonObject object();

 private:
  friend class JsonObject;

  void write_string(std::string_view text);
  void write_bool(bool value);
  void write_unsigned(std::uint64_t value);
  void write_signed(std::int64_t value);
  void write_double(double value);
  void write_null();

  std::ostream& out_;
  bool object_open_ = false;
};

// Integral values other than bool, written as exact decimal numbers.
template <class T>
concept JsonInteger = std::integral<T> && !std::same_as<T, bool>;

class JsonObject {
 public:
  JsonObject(const JsonObject&) = delete;
  JsonObject& operator=(const JsonObject&) = delete;
  // Writes "}".
  ~JsonObject();

  // Each adds one member; keys are escaped like any string. Returns *this.
  JsonObject& field(std::string_view key, std::string_view value);
  JsonObject& field(std::string_view key, const char* value);  // keeps literals off bool
  JsonObject& field(std::string_view key, bool value);
  JsonObject& field(std::string_view key, double value);  // NaN and infinities: null
  JsonObject& field(std::string_view key, const std::vector<std::string_view>& values);  // an array
  template <JsonInteger T>
  JsonObject& field(std::string_view key, T value) {
    write_key(key);
    if constexpr (std::is_signed_v<T>) {
      writer_.write_signed(static_cast<std::int64_t>(value));
    } else {
      writer_.write_unsigned(static_cast<std::uint64_t>(value));
    }
    return *this;
  }

 private:
  friend class JsonWriter;
  explicit JsonObject(JsonWriter& writer);
  void write_key(std::string_view key);

  JsonWriter& writer_;
  bool first_ = true;
};

}  // namespace zarn::harness::markup
