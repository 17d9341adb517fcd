// Context for failures: lines that every failure reported later in the same
// scope carries, innermost last.
//
//   for (const Row& row : rows) {
//     HARNESS_INFO("row " << row.label);  // streamed only if a failure is reported
//     HARNESS_CAPTURE(row.input);          // "row.input := <its value>"
//     HARNESS_CHECK(parse(row.input) == row.expected);
//   }
//
// A scope costs a passing check nothing but linking one frame into the
// calling thread's list: the stream expression is evaluated only when a
// failure is reported, so everything it names must still be alive then
// (it always is within the scope). Context is per thread: a thread that a
// case starts begins with none.
#pragma once

#include <ostream>
#include <string>

#include "zarn/harness/detail/join.hpp"

#include "zarn/harness/failure.hpp"
#include "zarn/harness/text.hpp"

namespace zarn::harness::detail {

// One context line waiting on the stack: how to write it, and the frame it
// hides (the enclosing scope's).
struct ContextFrame {
  void (*write)(std::ostream& out, const ContextFrame& frame);
  const ContextFrame* outer;
};

// The innermost frame of the calling thread, or nullptr.
const ContextFrame*& context_top();

// Links itself in front of the calling thread's frames for its lifetime.
// `Writer` is a lambda holding references to what it streams.
template <class Writer>
class ContextScope : ContextFrame {
 public:
  explicit ContextScope(Writer writer) : ContextFrame{&write_with, context_top()}, writer_(writer) {
    context_top() = this;
  }
  ~ContextScope() { context_top() = outer; }
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;

 private:
  static void write_with(std::ostream& out, const ContextFrame& frame) {
    static_cast<const ContextScope&>(frame).writer_(out);
  }
  Writer writer_;
};

}  // namespace zarn::harness::detail

// Adds the streamed expression as a line to every failure reported until the
// end of the enclosing scope.
#define HARNESS_INFO(...)                                                                   \
  const ::zarn::harness::detail::ContextScope HARNESS_DETAIL_JOIN(harness_info_, __LINE__)(       \
      [&](::std::ostream& harness_out) { harness_out << __VA_ARGS__; })

// HARNESS_INFO of "expression := value", the value shown as checks show it.
#define HARNESS_CAPTURE(expression) HARNESS_INFO(#expression " := " << ::zarn::harness::text_of(expression))
