// `Result<T, E>`: what the harness's functions that can fail return, the value
// or the error saying why there is none. The one shape of failure inside the
// harness: nothing that returns one prints or exits; its caller decides what
// the failure means for the run (only the entry ends the process).
#pragma once

#include <cassert>
#include <concepts>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace zarn::harness {

// Why something failed, in the words a user reads: it names the file, the
// setting or the option concerned.
struct Error {
  std::string message;
};

// An error type: a message for the user, and whatever else a caller needs to
// tell one failure from another (how it is printed, say).
template <class E>
concept ErrorType = std::same_as<decltype(E::message), std::string>;

// `error()` is always the message; `cause()` is the whole error, for the few
// callers of an error type that carries more than a message.
template <class T, ErrorType E = Error>
class [[nodiscard]] Result {
 public:
  // Anything that converts to a T, so that `return std::nullopt;` and the like
  // need no spelling out of T.
  template <class U = T>
    requires(std::is_convertible_v<U, T> && !std::is_same_v<std::remove_cvref_t<U>, Result> &&
             !std::is_same_v<std::remove_cvref_t<U>, E>)
  Result(U&& value) : state_(std::in_place_index<0>, std::forward<U>(value)) {}
  Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & {
    assert(ok());
    return *std::get_if<0>(&state_);
  }
  const T& value() const& {
    assert(ok());
    return *std::get_if<0>(&state_);
  }
  T&& value() && {
    assert(ok());
    return std::move(*std::get_if<0>(&state_));
  }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const std::string& error() const { return cause().message; }
  const E& cause() const& {
    assert(!ok());
    return *std::get_if<1>(&state_);
  }
  E&& cause() && {
    assert(!ok());
    return std::move(*std::get_if<1>(&state_));
  }

 private:
  std::variant<T, E> state_;
};

// An action with no value: done, or why not.
template <ErrorType E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  Result(E error) : error_(std::move(error)) {}

  bool ok() const { return !error_; }
  explicit operator bool() const { return ok(); }

  const std::string& error() const { return cause().message; }
  const E& cause() const& {
    assert(!ok());
    return *error_;
  }
  E&& cause() && {
    assert(!ok());
    return std::move(*error_);
  }

 private:
  std::optional<E> error_;
};

// "could not <doing> <path>: <the system's reason>", for a file the run could
// not create or open; the reason is errno's, where the system gave one.
Error file_error(std::string_view doing, const std::string& path);

}  // namespace zarn::harness
