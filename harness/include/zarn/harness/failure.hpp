// How a case fails: it raises a `Failure` carrying a message and the place where
// it was raised. The harness catches it per case and prints its notice.
//
// When the backtrace setting asks for one, a `Failure` also records the stack
// where it was made: by the time the harness catches it, that stack is gone.
#pragma once

#include <string>
#include <utility>

#include "zarn/harness/source_location.hpp"

namespace harness {

namespace detail {
// The calling thread's stack as text when the backtrace setting asks for one,
// else an empty text. Reads the setting on every call.
std::string backtrace_if_requested();
}  // namespace detail

class Failure {
 public:
  Failure(std::string message, SourceLocation where)
      : message_(std::move(message)), where_(where), backtrace_(detail::backtrace_if_requested()) {}

  const std::string& message() const { return message_; }
  const SourceLocation& where() const { return where_; }
  // The stack where the failure was made; empty unless a backtrace was asked for.
  const std::string& backtrace() const { return backtrace_; }

 private:
  std::string message_;
  SourceLocation where_;
  std::string backtrace_;
};

// Raises a `Failure` with `message` at the caller's place. Never returns.
[[noreturn]] inline void fail(std::string message,
                              SourceLocation where = SourceLocation::current()) {
  throw Failure(std::move(message), where);
}

}  // namespace harness
