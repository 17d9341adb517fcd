// Running a program as a child process for black-box tests: its arguments, its
// environment, and what it wrote on its standard output and error streams.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace test_support {

// What the child's standard output is connected to.
enum class StdoutMode {
  Capture,     // a pipe we read to the end
  BrokenPipe,  // a pipe whose reading end is already closed: every write fails
  Closed,      // no standard output at all (descriptor 1 closed)
};

struct ChildRun {
  std::string program;
  std::vector<std::string> args;  // after the program's own name
  // Settings added to (or, with an empty optional-like marker, replacing) the
  // inherited environment; `unset` names are removed first.
  std::map<std::string, std::string> env;
  std::vector<std::string> unset_prefixes;  // inherited settings starting with these are dropped
  StdoutMode stdout_mode = StdoutMode::Capture;
};

struct ChildResult {
  int exit_status = -1;  // the exit status, or 128 + signal number when killed by a signal
  std::string out;
  std::string err;
};

// Starts the child, waits for it and returns what it wrote. Fails the calling
// case (through harness::fail) when the child cannot be started.
ChildResult run_child(const ChildRun& run);

}  // namespace test_support
