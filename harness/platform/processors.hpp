// How many processors the process may use: the default worker count.
#pragma once

#include <cstddef>

namespace zarn::harness::platform {

// The number of processors this process may run on, or 0 when the system
// cannot tell.
std::size_t available_processors();

}  // namespace zarn::harness::platform
