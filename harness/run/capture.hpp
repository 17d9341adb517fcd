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

#include "harness/output.hpp"

namespace harness {

// What one case printed, standard output and error interleaved as written.
// Registered while alive, so that a process-ending failure can still show it.
// Held by a shared pointer while capturing: threads that the case starts hold
// a share, since they may outlive it.
class CaseOutput : public std::enable_shared_from_this<CaseOutput> {
 public:
  explicit CaseOutput(std::string_view case_name);
  ~CaseOutput();
  CaseOutput(const CaseOutput&) = delete;
  CaseOutput& operator=(const CaseOutput&) = delete;

  // Adds `text`; false once the output is closed (the writer then writes to
  // the real stream instead).
  bool append(const char* text, std::size_t size);
  // The text written so far; the buffer is left empty.
  std::string take();
  // The text written so far; later writes are refused. For the end of the
  // case: output of a thread it left running then goes to the real stream.
  std::string close();

 private:
  friend void write_running_output_to_stdout();
  std::string name_;
  std::mutex mutex_;
  std::string text_;
  bool closed_ = false;
};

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

// While alive, std::cout and std::cerr route by thread and a terminate first
// writes the running cases' output to the standard output. Scopes may overlap
// (runs nested in cases of another run): the first installs the routing, the
// last restores the original stream buffers.
class CaptureScope {
 public:
  CaptureScope();
  ~CaptureScope();
  CaptureScope(const CaptureScope&) = delete;
  CaptureScope& operator=(const CaptureScope&) = delete;
};

// Gives std::cout and std::cerr back the formatting state (flags, width,
// precision, fill, locale) and error state they had when the first case
// started, so that nothing a case did to them reaches the next case. Touches a
// stream only when it differs, so cases that leave the streams alone never
// race with each other here.
void reset_standard_streams();

// Writes the output of every case still running, each under a
// "---- NAME stdout ----" line, straight to the standard output, and flushes
// it. For process-ending failures: takes no lock that it cannot give up on.
void write_running_output_to_stdout();

}  // namespace harness
