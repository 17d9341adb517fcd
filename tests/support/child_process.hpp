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

// What the child does on a write to a pipe nobody reads.
enum class BrokenPipeSignal {
  Inherited,  // as in this process (the harness ignores the signal)
  Default,    // the signal ends the child
};

struct ChildRun {
  std::string program;
  std::vector<std::string> args;  // after the program's own name
  // Settings added to (or, with an empty optional-like marker, replacing) the
  // inherited environment; `unset` names are removed first.
  std::map<std::string, std::string> env;
  std::vector<std::string> unset_prefixes;  // inherited settings starting with these are dropped
  StdoutMode stdout_mode = StdoutMode::Capture;
  BrokenPipeSignal broken_pipe_signal = BrokenPipeSignal::Inherited;
  // Both output streams go to one new terminal of this many columns instead
  // (stdout_mode is then ignored); what it shows lands in `out`, with the
  // terminal's "\r\n" line ends turned back into "\n".
  bool on_terminal = false;
  unsigned short terminal_columns = 80;
  // Once the child's standard output holds this text, it is sent this signal
  // (once). Not with on_terminal.
  std::string signal_when_out_has{};
  // When not empty: and once this file exists (looked for every 10 ms), which
  // the child can make when it has reached a point the output cannot show.
  std::string signal_when_file_exists{};
  int signal = 0;
  // A child still running after this many seconds is killed (SIGKILL) and
  // `timed_out` set; 0: no limit. Not with on_terminal.
  unsigned time_limit_seconds = 0;
};

struct ChildResult {
  int exit_status = -1;  // the exit status, or 128 + signal number when killed by a signal
  std::string out;
  std::string err;
  bool timed_out = false;
};

// Starts the child, waits for it and returns what it wrote. Fails the calling
// case (through zarn::harness::fail) when the child cannot be started.
ChildResult run_child(const ChildRun& run);

}  // namespace test_support
