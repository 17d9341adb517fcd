// How a case fails: it raises a `Failure` carrying a message and the place where
// it was raised. The harness catches it per case and prints its notice.
#pragma once

#include <string>
#include <utility>

#include "harness/source_location.hpp"

namespace harness {

class Failure {
 public:
  Failure(std::string message, SourceLocation where)
      : message_(std::move(message)), where_(where) {}

  const std::string& message() const { return message_; }
  const SourceLocation& where() const { return where_; }

 private:
  std::string message_;
  SourceLocation where_;
};

// Raises a `Failure` with `message` at the caller's place. Never returns.
[[noreturn]] inline void fail(std::string message,
                              SourceLocation where = SourceLocation::current()) {
  throw Failure(std::move(message), where);
}

}  // namespace harness
