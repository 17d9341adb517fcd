// Interruption of a run: SIGINT (Ctrl-C) or SIGTERM (a build system's
// cancel). The harness does not end at once: it finishes the report, naming
// the cases that were cut off, writes the JUnit file, and only then ends by
// the same signal, so whoever sent it still sees it in the exit status.
#pragma once

namespace zarn::harness::platform {

// From now on SIGINT and SIGTERM are noted instead of ending the process,
// except a signal ignored when the process started (a job started in the
// background keeps ignoring SIGINT). A second one ends the process at once,
// unless it comes within a second of the first: then it is the same request
// delivered twice.
void note_interruptions();

// For a worker process: SIGINT and SIGTERM, which a terminal or a build system
// sends to the whole process group, leave it to its coordinator, which stops
// it. Programs a case runs get the default actions back.
void leave_interruptions_to_coordinator();

// The signal that interrupted the run, or 0. Async-signal-safe.
int interruption();

// "SIGINT", "SIGTERM", or "a signal".
const char* interruption_name(int signal);

// Ends the process by `signal`'s default action.
[[noreturn]] void end_by_signal(int signal);

}  // namespace zarn::harness::platform
