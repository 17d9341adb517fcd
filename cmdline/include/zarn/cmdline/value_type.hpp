// The value types an argument can be declared with, and the C++ type that a
// take from a match result must name for each of them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace zarn::cmdline {

enum class ValueType : std::uint8_t {
  Text,  // the word exactly as written
  Path,  // a file-system path made from the word; never checked or opened
  U64,   // unsigned decimal, 0 to 18446744073709551615
  U32,   // signed 64-bit decimal that must lie in 0 to 4294967295
  Bool,  // a flag: false when absent, true when given
  I64,   // signed decimal, -9223372036854775808 to 9223372036854775807
  F64,   // a finite decimal number ("2.5", "-1e3"); never "inf" or "nan"
};

// The type's name as diagnostics show it, e.g. "u64".
constexpr std::string_view value_type_name(ValueType type) {
  switch (type) {
    case ValueType::Text: return "text";
    case ValueType::Path: return "path";
    case ValueType::U64: return "u64";
    case ValueType::U32: return "u32";
    case ValueType::Bool: return "bool";
    case ValueType::I64: return "i64";
    case ValueType::F64: return "f64";
  }
  return "unknown";
}

// `ValueTypeOf<T>::value`: the value type that a take of T reads. Only these
// seven C++ types can be taken.
template <class T> struct ValueTypeOf;
template <> struct ValueTypeOf<std::string> { static constexpr ValueType value = ValueType::Text; };
template <> struct ValueTypeOf<std::filesystem::path> { static constexpr ValueType value = ValueType::Path; };
template <> struct ValueTypeOf<std::uint64_t> { static constexpr ValueType value = ValueType::U64; };
template <> struct ValueTypeOf<std::uint32_t> { static constexpr ValueType value = ValueType::U32; };
template <> struct ValueTypeOf<bool> { static constexpr ValueType value = ValueType::Bool; };
template <> struct ValueTypeOf<std::int64_t> { static constexpr ValueType value = ValueType::I64; };
template <> struct ValueTypeOf<double> { static constexpr ValueType value = ValueType::F64; };

}  // namespace zarn::cmdline
