// The exception with which the C library unwinds a thread that ends itself
// (pthread_exit) or is cancelled. A handler that catches everything catches
// it too, and must let it go on: swallowing it aborts the whole process. Such
// a handler catches `ThreadExit` first and throws it on, and begins its
// catch-all branch with `end_thread_if_exiting()`.
#pragma once

#include <cstddef>

#if defined(__GLIBCXX__)
#include <cxxabi.h>

namespace zarn::harness::platform {

using ThreadExit = abi::__forced_unwind;

// The exit is caught by its own type and thrown on: nothing is left to do.
inline void end_thread_if_exiting() {}

}  // namespace zarn::harness::platform

#elif defined(_LIBCPP_VERSION)
#include <cxxabi.h>
#include <pthread.h>

namespace __cxxabiv1 {
struct __cxa_eh_globals;
extern "C" __cxa_eh_globals* __cxa_get_globals() noexcept;
}  // namespace __cxxabiv1

namespace zarn::harness::platform {

// LLVM's C++ runtime has no type for the exit: it is a foreign exception.
struct ThreadExit {};

// LLVM's C++ runtime cannot throw the exit on: `throw;` raises it afresh as
// an ordinary exception that nothing catches, and the process ends
// ("terminating due to uncaught foreign exception"). Nor may the handler just
// end: its end deletes a foreign exception, and the C library ends the
// process ("exception not rethrown"). So, inside a catch-all handler, when
// what was caught is foreign (on this system, the C library's unwinding), the
// runtime is made to forget it (the first member of the ABI's per-thread
// record is the list of caught exceptions, here only that one) and the thread
// is ended again from here; the unwinding then goes on from this handler,
// through every frame above it. The value passed to the first pthread_exit is
// lost: nothing the harness joins reads it.
inline void end_thread_if_exiting() {
  if (abi::__cxa_current_exception_type() != nullptr) return;
  *reinterpret_cast<void**>(__cxxabiv1::__cxa_get_globals()) = nullptr;
  pthread_exit(nullptr);
}

}  // namespace zarn::harness::platform

#else
namespace zarn::harness::platform {
// Where the library unwinds ending threads in no way a handler could see.
struct ThreadExit {};
inline void end_thread_if_exiting() {}
}  // namespace zarn::harness::platform
#endif
