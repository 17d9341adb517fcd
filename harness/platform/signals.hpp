// Signal handling the harness needs from the system: broken pipes, and the
// fatal signals that end the process while cases run.
#pragma once

#include <cstddef>

namespace zarn::harness::platform {

// Makes a write to a pipe whose reader has gone away fail with an error that
// the report can notice, instead of ending the process silently.
void ignore_broken_pipe();

// What runs when a fatal signal arrives (a segmentation fault, a bus error, a
// floating-point exception, an abort), on the thread that caused it, with
// what ended the process in the system's terms ("signal SIGSEGV"; on Windows
// "exception EXCEPTION_ACCESS_VIOLATION (0xc0000005)"). It may use only
// async-signal-safe calls, such as `write_stdout`
// (harness/platform/standard_output.hpp).
//
// It runs once per process: a fatal signal on another thread meanwhile (two
// cases crashing at once) waits until this one has ended the process, so that
// nothing cuts the rescue short. Afterwards the signal goes on to the action
// that was in place before the harness's (a sanitizer's report, say), and then
// its default action ends the process, so the exit status still tells which
// signal it was. It runs on the thread's alternate signal stack when it has
// one (see signal_stack.hpp), so a stack overflow is handled too. In a process
// forked by a case it does not run at all.
using FatalSignalHandler = void (*)(const char* what);

// Puts `handler` in place for the fatal signals, keeping the actions it
// replaces; `restore_fatal_signals` puts those back.
void handle_fatal_signals(FatalSignalHandler handler);
void restore_fatal_signals();

}  // namespace zarn::harness::platform
