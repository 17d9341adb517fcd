// Running one statement of a case in a process of its own, for the checks
// that a statement exits or crashes (zarn/harness/death.hpp): the statement's
// process may end any way it likes, and the case's process sees how it
// ended and what it wrote. Everything here depends on the operating system.
//
// On POSIX (statement_process_posix.cpp) the process is a fork of the
// calling one, running `body` on a copy of the calling thread. A system
// without fork can implement the same call by starting the test program
// again on the same case (`--exact NAME`, with the place `where` of the
// statement handed over, say in an environment variable) and having that
// run stop at the statement: `body` is then called in the new process when
// the case reaches `where`, and the call returns there how it ended.
#pragma once

#include <cstddef>
#include <string>

#include "harness/platform/worker_process.hpp"
#include "zarn/harness/source_location.hpp"

namespace zarn::harness::platform {

// What runs in the statement's process: the statement, then an empty text
// when it returned, or what it threw. Returning ends the process.
using StatementBody = std::string (*)(void* argument);

struct StatementEnd {
  enum class How : unsigned char {
    Returned,         // the body returned: `thrown` says what it threw, if anything
    Ended,            // the process ended: `end` says how
    SanitizerReport,  // a sanitizer wrote its report and ended the process (`end`)
    NotStarted,       // the system refused a process: `thrown` says why
  };
  How how = How::NotStarted;
  ProcessEnd end{};
  std::string thrown;
  // What the process wrote on its standard output and error, in write order.
  // Past 64 KiB the middle is left out, with a line saying how much.
  std::string output;
};

// Runs `body(argument)` in a new process whose standard output and error are
// kept (C stdio unbuffered there, so that nothing written before a crash is
// lost), waits for it to end, and says how it ended. `where` names the
// statement for systems that start the process afresh.
StatementEnd run_statement_process(StatementBody body, void* argument, SourceLocation where);

}  // namespace zarn::harness::platform
