// How a case fails: it raises a `Failure` carrying a message and the place where
// it was raised. The harness catches it per case and prints its notice.
//
// When the backtrace setting asks for one, a `Failure` also records the stack
// where it was made: by the time the harness catches it, that stack is gone.
// Its message carries the context in force where it was made (the section
// path, HARNESS_INFO lines: harness/context.hpp) for the same reason.
#pragma once

#include <string>
#include <utility>

#include "zarn/harness/source_location.hpp"

namespace zarn::harness {

namespace detail {
// The calling thread's stack as text when the backtrace setting asks for one,
// else an empty text. Reads the setting on every call.
std::string backtrace_if_requested();
// `message` followed by the calling thread's context: a "\n  section: a/b"
// line inside sections, then one "\n  info: ..." line per HARNESS_INFO in
// force, outermost first.
std::string with_context(std::string message);
}  // namespace detail

class Failure {
 public:
  Failure(std::string message, SourceLocation where)
      : message_(detail::with_context(std::move(message))),
        where_(where),
        backtrace_(detail::backtrace_if_requested()) {}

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

}  // namespace zarn::harness
