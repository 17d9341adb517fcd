// Skipping a case at run time, when it finds it cannot run here:
//
//   HARNESS_CASE(reads_a_pipe) {
//     if (!has_pipes()) HARNESS_SKIP("no pipes on this system");
//     ...
//   }
//
// The case ends at once and is reported as ignored with that reason, as a
// case declared with HARNESS_IGNORED is; it is not a failure. Checks that
// failed before the skip still fail the case. Call it on the case's own
// thread: a thread the case started has nobody to catch it.
#pragma once

#include <string>
#include <utility>

namespace zarn::harness {

// What a skip raises. Not a std::exception, so that a case's own
// `catch (const std::exception&)` does not swallow it.
class Skip {
 public:
  explicit Skip(std::string reason) : reason_(std::move(reason)) {}
  const std::string& reason() const { return reason_; }

 private:
  std::string reason_;
};

// Ends the running case as ignored with `reason`. Never returns.
[[noreturn]] inline void skip(std::string reason) { throw Skip(std::move(reason)); }

}  // namespace zarn::harness

#define HARNESS_SKIP(reason) ::zarn::harness::skip(reason)
