// Signal handling the harness needs from the system: broken pipes, and the
// fatal signals that end the process while cases run.
#pragma once

#include <cstddef>

namespace harness::platform {

// Makes a write to a pipe whose reader has gone away fail with an error that
// the report can notice, instead of ending the process silently.
void ignore_broken_pipe();

// What runs when a fatal signal arrives (a segmentation fault, a bus error, a
// floating-point exception, an abort), on the thread that caused it, with the
// signal's name ("SIGSEGV"). It may use only async-signal-safe calls, such as
// `write_stdout` (harness/platform/standard_output.hpp). When it returns, the
// signal's default action ends the process, so the exit status still tells
// which signal it was.
using FatalSignalHandler = void (*)(const char* signal_name);

// Puts `handler` in place for the fatal signals, keeping the actions it
// replaces; `restore_fatal_signals` puts those back.
void handle_fatal_signals(FatalSignalHandler handler);
void restore_fatal_signals();

}  // namespace harness::platform
