// `Result<T>`: a value of type T or a `ParseError`, as every parse and every
// extraction step returns it.
#pragma once

#include <cassert>
#include <utility>
#include <variant>

#include "zarn/cmdline/parse_error.hpp"

namespace zarn::cmdline {

template <class T>
class [[nodiscard]] Result {
 public:
  // Taken by reference, so that a value or an error is moved once, into place.
  Result(T&& value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(const T& value) : state_(std::in_place_index<0>, value) {}
  Result(ParseError&& error) : state_(std::in_place_index<1>, std::move(error)) {}
  Result(const ParseError& error) : state_(std::in_place_index<1>, error) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { assert(ok()); return *std::get_if<0>(&state_); }
  const T& value() const& { assert(ok()); return *std::get_if<0>(&state_); }
  T&& value() && { assert(ok()); return std::move(*std::get_if<0>(&state_)); }

  ParseError& error() & { assert(!ok()); return *std::get_if<1>(&state_); }
  const ParseError& error() const& { assert(!ok()); return *std::get_if<1>(&state_); }
  ParseError&& error() && { assert(!ok()); return std::move(*std::get_if<1>(&state_)); }

 private:
  std::variant<T, ParseError> state_;
};

}  // namespace zarn::cmdline
