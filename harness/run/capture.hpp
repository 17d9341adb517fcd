// Capture per case: what a case's thread prints lands in that case's own
// buffer, so that cases running side by side never mix their output, and the
// report can show each case's output under its name.
//
// While a `CaptureScope` is alive anywhere in the process, std::cout and
// std::cerr route every write by the writing thread: a thread that has a sink
// (a case thread while capturing) writes into its `CaseOutput`; every other
// thread writes to the real stream. A thread created by a thread that has a
// sink gets the same sink, however it is created. `out()` and `err()` route
// the same way at all times.
#pragma once

#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>

#include "zarn/harness/output.hpp"
#include "harness/run/case_output.hpp"

namespace zarn::harness {

// Makes `sink` the calling thread's sink for the scope's lifetime (nullptr: the
// thread writes to the real streams), restoring the previous sink afterwards.
class SinkScope {
 public:
  explicit SinkScope(CaseOutput* sink);
  ~SinkScope();
  SinkScope(const SinkScope&) = delete;
  SinkScope& operator=(const SinkScope&) = delete;

 private:
  CaseOutput* previous_;
};

// While alive, std::cout and std::cerr route by thread, and a process-ending
// failure (std::terminate, a fatal signal) first writes the running cases'
// output to the standard output. Scopes may overlap
// (runs nested in cases of another run): the first installs the routing, the
// last restores the original stream buffers.
class CaptureScope {
 public:
  CaptureScope();
  ~CaptureScope();
  CaptureScope(const CaptureScope&) = delete;
  CaptureScope& operator=(const CaptureScope&) = delete;
};

// Gives std::cout and std::cerr back their buffers (the routing ones while
// capturing), and the formatting state (flags, width, precision, fill,
// locale) and error state they had when the first case started, so that
// nothing a case did to them reaches the next case. Touches a stream only when
// it differs, so cases that leave the streams alone never race with each
// other here. Cases running side by side in one process share these streams
// all the same: what one case changes, the others see until the next case
// starts.
void reset_standard_streams();

// Makes `out` and `err` the buffers that threads without a sink write into
// through std::cout, std::cerr, `out()` and `err()`, and that
// `reset_standard_streams` gives the standard streams back while nothing
// captures. For a process that owns its standard streams (a worker process);
// call it before any thread but the caller's runs.
void route_uncaptured_output(std::streambuf* out, std::streambuf* err);

// From the first call on, every thread created by a thread of a running case
// belongs to that case (its output, its failed checks). Cheap to call again.
void hand_case_to_new_threads();

// The calling thread's sink, or nullptr. Reads a plain thread-local pointer,
// so a signal handler may call it.
const CaseOutput* current_sink();

}  // namespace zarn::harness
