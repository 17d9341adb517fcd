// The exception with which the C library unwinds a thread that ends itself
// (pthread_exit) or is cancelled. A handler that catches everything catches
// it too, and must throw it on: swallowing it aborts the whole process.
#pragma once

#include <cstddef>

#if defined(__GLIBCXX__)
#include <cxxabi.h>

namespace zarn::harness::platform {
using ThreadExit = abi::__forced_unwind;
}  // namespace zarn::harness::platform
#else
namespace zarn::harness::platform {
// Where the library unwinds ending threads in no way a handler could see.
struct ThreadExit {};
}  // namespace zarn::harness::platform
#endif
