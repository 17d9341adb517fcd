// Handing a value of the creating thread on to every thread it creates, however
// it creates it (std::thread, a raw system call, a pool built on either). The
// capture uses it so that output of threads a case starts lands in that case's
// buffer. Everything here depends on the operating system.
#pragma once

namespace zarn::harness::platform {

// What the creating thread hands on. `take` runs on the creating thread and
// returns a token (nullptr: nothing to hand on; the new thread starts as usual);
// `run` runs on the new thread in place of its own code: it owns the token,
// and returns what `routine(argument)` returns; `drop` releases a token that
// no thread adopted (the system refused the thread). All three must be
// callable from any thread at any time.
struct Inheritance {
  void* (*take)() = nullptr;
  void* (*run)(void* token, void* (*routine)(void*), void* argument) = nullptr;
  void (*drop)(void* token) = nullptr;
};

// Installs `inheritance` for every thread created from now on. Called once,
// before threads that should inherit are created; later calls are ignored.
void set_thread_inheritance(Inheritance inheritance);

}  // namespace zarn::harness::platform
