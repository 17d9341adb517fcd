// A small streaming JSON writer for the harness's machine-readable reports.
//
// Objects and arrays are scopes: opening one writes its bracket, destroying it
// writes the closing one, so a report cannot leave a value unclosed. While a
// nested scope is open its parent must not be written to (checked by assertions).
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

namespace harness::markup {

class JsonObject;
class JsonArray;

class JsonWriter {
 public:
  // Writes to `out`, which must outlive the writer and every scope it opens.
  explicit JsonWriter(std::ostream& out) : out_(out) {}
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  // Opens a top-level value; several may follow one another (one per line, say).
  // No other scope of this writer may be open.
  JsonObject object();
  JsonArray array();

 private:
  friend class JsonObject;
  friend class JsonArray;

  void write_string(std::string_view text);
  void write_bool(bool value);
  void write_unsigned(std::uint64_t value);
  void write_signed(std::int64_t value);
  void write_double(double value);
  void write_null();

  std::ostream& out_;
  std::size_t open_scopes_ = 0;
};

// Integral values other than bool, written as exact decimal numbers.
template <class T>
concept JsonInteger = std::integral<T> && !std::same_as<T, bool>;

class JsonObject {
 public:
  JsonObject(const JsonObject&) = delete;
  JsonObject& operator=(const JsonObject&) = delete;
  // Writes "}". The object's own nested scopes must already be closed.
  ~JsonObject();

  // Each adds one member; keys are escaped like any string. Returns *this.
  JsonObject& field(std::string_view key, std::string_view value);
  JsonObject& field(std::string_view key, const char* value);  // keeps literals off bool
  JsonObject& field(std::string_view key, bool value);
  JsonObject& field(std::string_view key, double value);  // NaN and infinities: null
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
  JsonObject& null_field(std::string_view key);

  // Opens a nested value under `key`; this object is closed to writes until it ends.
  JsonObject object(std::string_view key);
  JsonArray array(std::string_view key);

 private:
  friend class JsonWriter;
  friend class JsonArray;
  explicit JsonObject(JsonWriter& writer);
  void write_key(std::string_view key);

  JsonWriter& writer_;
  std::size_t level_;
  bool first_ = true;
};

class JsonArray {
 public:
  JsonArray(const JsonArray&) = delete;
  JsonArray& operator=(const JsonArray&) = delete;
  // Writes "]". The array's own nested scopes must already be closed.
  ~JsonArray();

  // Each appends one element. Returns *this.
  JsonArray& value(std::string_view value);
  JsonArray& value(const char* value);
  JsonArray& value(bool value);
  JsonArray& value(double value);
  template <JsonInteger T>
  JsonArray& value(T value) {
    next_element();
    if constexpr (std::is_signed_v<T>) {
      writer_.write_signed(static_cast<std::int64_t>(value));
    } else {
      writer_.write_unsigned(static_cast<std::uint64_t>(value));
    }
    return *this;
  }
  JsonArray& null_value();

  // Opens a nested element; this array is closed to writes until it ends.
  JsonObject object();
  JsonArray array();

 private:
  friend class JsonWriter;
  friend class JsonObject;
  explicit JsonArray(JsonWriter& writer);
  void next_element();

  JsonWriter& writer_;
  std::size_t level_;
  bool first_ = true;
};

}  // namespace harness::markup
