// The calls by which a process ends itself and runs code on the way out:
// exit, with the status it was given, and quick_exit. Everything here depends
// on the operating system's C library.
#pragma once

namespace zarn::harness::platform {

// What runs when a thread calls exit (`call` "exit", `status` the status it
// gave) or quick_exit (`call` "quick_exit", `status` -1: not known), on that
// thread, before the exit handlers registered before it and the destructors
// of objects made before it. It may end the process itself.
using ExitCallHook = void (*)(const char* call, int status);

// Puts `hook` in place for the rest of the process's life; the first call
// alone counts. A return from `main` ends the process through exit too.
void watch_exit_calls(ExitCallHook hook);

}  // namespace zarn::harness::platform
