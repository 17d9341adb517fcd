// Being told how a run goes, from inside the test program: a listener hears
// of the run's start, each case's start and end with its outcome, and the
// run's end. Enough for a report of one's own beside the built-in ones.
//
//   struct Dots : zarn::harness::Listener {
//     void case_finished(const zarn::harness::CaseEnd& end) override {
//       std::fputc(end.outcome == zarn::harness::CaseOutcome::Failed ? 'F' : '.', stderr);
//     }
//   };
//   HARNESS_LISTENER(Dots);
//
// Listeners are called on the thread that coordinates the run, in the
// harness's own process (never in a worker process), one event at a time:
// cases end in the order they finish, which with several workers need not be
// the order they started in. A case that is reported without running (an
// ignored one) starts and ends at once. A repeated run (HARNESS_REPEAT) tells
// each round as a run of its own. A listener must not throw, and must not
// write to the standard output while the report is on it, lest the two
// interleave.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "zarn/harness/detail/join.hpp"
#include "zarn/harness/test_descriptor.hpp"

namespace zarn::harness {

enum class CaseOutcome : std::uint8_t {
  Passed,
  Failed,    // a failed check, a crash, a time limit, a must-fail case that did not fail
  Ignored,   // declared ignored, or skipped itself
  Measured,  // a benchmark that was measured
};

// A case that ended; what it refers to lives only for the call.
struct CaseEnd {
  const TestDescriptor& test;
  CaseOutcome outcome;
  // A failure's message, or the reason an ignored case gave; may be empty.
  std::string_view message;
  // What the case printed while its output was captured, its failure
  // notices included; empty without capture.
  std::string_view output;
  // How long it ran; zero when it did not run.
  std::chrono::nanoseconds time;
};

struct RunTotals {
  std::size_t passed = 0;
  std::size_t failed = 0;
  std::size_t ignored = 0;
  std::size_t measured = 0;
  std::size_t filtered_out = 0;
  std::chrono::nanoseconds elapsed{0};
};

class Listener {
 public:
  virtual ~Listener() = default;
  // `cases` cases will end, in this run (or round).
  virtual void run_started(std::size_t cases) { (void)cases; }
  virtual void case_started(const TestDescriptor& test) { (void)test; }
  virtual void case_finished(const CaseEnd& end) { (void)end; }
  virtual void run_finished(const RunTotals& totals) { (void)totals; }
};

// Adds `listener` for every later run of this program, after those added
// before it; it must outlive them. Add listeners before the harness starts
// (HARNESS_LISTENER does, at start-up).
void add_listener(Listener& listener);

namespace detail {
template <class L>
struct ListenerRegistrar {
  L listener;
  ListenerRegistrar() { add_listener(listener); }
};
}  // namespace detail

}  // namespace zarn::harness

// Makes one `Type` (default-constructed) at start-up and adds it as a
// listener; one such line per listener.
#define HARNESS_LISTENER(Type)                                           \
  static ::zarn::harness::detail::ListenerRegistrar<Type> HARNESS_DETAIL_JOIN( \
      harness_listener_, __LINE__)
