// Capture per case: what a case's thread prints lands in that case's own
// buffer, so that cases running side by side never mix their output, and the
// report can show each case's output under its name.
//
// While a `CaptureScope` is alive anywhere in the process, std::cout and
// std::cerr route every write by the writing thread: a thread that has a sink
// (a case thread while capturing) writes into its `CaseOutput`; every other
// thread writes to the real stream. `out()` and `err()` route the same way at
// all times.
#pragma once

#include <mutex>
#include <ostream>
#include <string>
#include <string_view>

#include "harness/output.hpp"

namespace harness {

// What one case printed, standard output and error interleaved as written.
// Registered while alive, so that a process-ending failure can still show it.
class CaseOutput {
 public:
  explicit CaseOutput(std::string_view case_name);
  ~CaseOutput();
  CaseOutput(const CaseOutput&) = delete;
  CaseOutput& operator=(const CaseOutput&) = delete;

  void append(const char* text, std::size_t size);
  // The text written so far; the buffer is left empty.
  std::string take();

 private:
  friend void write_running_output_to_stdout();
  std::string name_;
  std::mutex mutex_;
  std::string text_;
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

// Writes the output of every case still running, each under a
// "---- NAME stdout ----" line, straight to the standard output, and flushes
// it. For process-ending failures: takes no lock that it cannot give up on.
void write_running_output_to_stdout();

}  // namespace harness
