// Writing to the process's standard output with plain system calls, below any
// buffering of the C or C++ library.
#pragma once

#include <cstddef>

namespace zarn::harness::platform {

// Writes `size` bytes to the standard output, going on after partial writes
// and interruptions. Returns false, with the system's error number set, when a
// write fails. Async-signal-safe.
bool write_stdout(const char* text, std::size_t size);

}  // namespace zarn::harness::platform
