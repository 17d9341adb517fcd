// Small checks for the project's own tests, raising a `Failure` when they do not
// hold. Messages show both sides so a failing row can be read without a debugger.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "harness/failure.hpp"

namespace harness {

namespace detail {
template <class T>
concept Streamable = requires(std::ostream& out, const T& value) { out << value; };

template <class T>
std::string show(const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return value ? "true" : "false";
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    std::string text = "\"";
    text += std::string_view(value);
    text += '"';
    return text;
  } else if constexpr (Streamable<T>) {
    std::ostringstream out;
    out << value;
    return out.str();
  } else {
    return "<value without a text form>";
  }
}
}  // namespace detail

// Fails with "check failed: " + what, then ": " + context when context is given.
inline void check(bool condition, std::string_view what, std::string_view context = {},
                  SourceLocation where = SourceLocation::current()) {
  if (condition) return;
  std::string message = "check failed: ";
  message += what;
  if (!context.empty()) {
    message += ": ";
    message += context;
  }
  fail(std::move(message), where);
}

// Fails when !(actual == expected), showing both values and the context (a
// table row's name, say) so that the failing row is obvious.
template <class A, class E>
void check_eq(const A& actual, const E& expected, std::string_view context = {},
              SourceLocation where = SourceLocation::current()) {
  if (actual == expected) return;
  std::string message;
  if (!context.empty()) {
    message += context;
    message += ": ";
  }
  message += "values differ\n  actual: " + detail::show(actual) +
             "\nexpected: " + detail::show(expected);
  fail(std::move(message), where);
}

}  // namespace harness
