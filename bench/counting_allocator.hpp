// Counts heap allocations made through the global operator new of this
// program, so that a benchmark can report allocations per operation.
#pragma once

#include <cstdint>

namespace bench {

// Allocations made by any thread since the program started.
std::uint64_t allocation_count();

}  // namespace bench
