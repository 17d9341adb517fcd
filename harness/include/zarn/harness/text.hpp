// How checks show values: `zarn::harness::text_of(value)`, one customization point.
//
// For a type of your own, in order of preference:
//   - give it an `operator<<(std::ostream&, const T&)`, or
//   - declare `std::string to_text(const T&)` in the type's own namespace
//     (found by argument-dependent lookup).
// Out of the box: strings and characters (quoted and escaped as the JSON
// report escapes them), bool, numbers, enumerations (by their number),
// pointers, std::optional, std::pair, std::tuple and ranges of any of these.
// Any other type shows as a note saying how to give it a text form.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <ostream>

namespace zarn::harness {

namespace detail {

// Formatting lives out of line, so that checks stay cheap to compile.
std::string quoted(std::string_view text);
std::string quoted(char c);
std::string number_text(long long value);
std::string number_text(unsigned long long value);
std::string number_text(float value);
std::string number_text(double value);
std::string number_text(long double value);
std::string pointer_text(const void* pointer);

// Writes `value` with `write` (its operator<<) into a fresh stream and
// returns the text; the stream itself stays out of this header.
std::string streamed(void (*write)(std::ostream&, const void*), const void* value);

template <class T>
std::string streamed(const T& value) {
  return streamed([](std::ostream& out, const void* v) { out << *static_cast<const T*>(v); },
                  static_cast<const void*>(&value));
}

template <class T>
concept Streamable = requires(std::ostream& out, const T& value) { out << value; };

// Keeps zarn::harness::text_of out of the lookup for a user's to_text.
void to_text() = delete;
template <class T>
concept HasToText = requires(const T& value) {
  { to_text(value) } -> std::convertible_to<std::string>;
};

template <class T>
concept Range = requires(const T& value) {
  std::begin(value);
  std::end(value);
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
concept TupleLike = requires { std::tuple_size<T>::value; };

}  // namespace detail

template <class T>
std::string text_of(const T& value);

namespace detail {

template <class Tuple, std::size_t... I>
std::string tuple_text(const Tuple& value, std::index_sequence<I...>) {
  std::string text = "(";
  ((text += (I == 0 ? "" : ", "), text += text_of(std::get<I>(value))), ...);
  return text + ")";
}

}  // namespace detail

template <class T>
std::string text_of(const T& value) {
  using detail::quoted;
  if constexpr (std::is_same_v<T, bool>) {
    return value ? "true" : "false";
  } else if constexpr (std::is_same_v<T, std::nullptr_t>) {
    return "nullptr";
  } else if constexpr (std::is_same_v<T, std::nullopt_t>) {
    return "nullopt";
  } else if constexpr (std::is_same_v<T, char>) {
    return quoted(value);
  } else if constexpr (std::is_pointer_v<T> && std::is_object_v<std::remove_pointer_t<T>>) {
    // Before the stream, which would show a null pointer as 0, and before
    // text, which cannot be read through a null character pointer.
    if (value == nullptr) return "nullptr";
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      return quoted(std::string_view(value));
    } else {
      // Only the address is shown, so a pointer to volatile is shown too.
      return detail::pointer_text(const_cast<const void*>(static_cast<const volatile void*>(value)));
    }
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return quoted(std::string_view(value));
  } else if constexpr (std::is_enum_v<T> && !detail::Streamable<T> && !detail::HasToText<T>) {
    return text_of(static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    return detail::number_text(static_cast<long long>(value));
  } else if constexpr (std::is_integral_v<T>) {
    return detail::number_text(static_cast<unsigned long long>(value));
  } else if constexpr (std::is_floating_point_v<T>) {
    return detail::number_text(value);
  } else if constexpr (detail::Streamable<T>) {
    return detail::streamed(value);
  } else if constexpr (detail::HasToText<T>) {
    return std::string(to_text(value));
  } else if constexpr (detail::IsOptional<T>::value) {
    return value ? text_of(*value) : std::string("nullopt");
  } else if constexpr (detail::TupleLike<T>) {
    return detail::tuple_text(value, std::make_index_sequence<std::tuple_size_v<T>>());
  } else if constexpr (detail::Range<T>) {
    std::string text = "{";
    bool first = true;
    for (const auto& element : value) {
      if (!first) text += ", ";
      first = false;
      text += text_of(element);
    }
    return text + "}";
  } else {
    // Still a check worth compiling; the text says how to do better.
    return "(no text form: give the type an operator<< or a to_text function)";
  }
}

}  // namespace zarn::harness
