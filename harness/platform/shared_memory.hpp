// Memory that a process shares with the processes it forks afterwards: what
// one writes there, the others read. Everything here depends on the
// operating system.
#pragma once

#include <cstddef>

#include "harness/result.hpp"

namespace zarn::harness::platform {

// Maps `bytes` of zeroed memory that stays shared across later forks, or
// says why the system refused.
Result<void*> map_shared_memory(std::size_t bytes);

// Gives back a mapping of map_shared_memory. The forked processes keep theirs.
void unmap_shared_memory(void* address, std::size_t bytes);

}  // namespace zarn::harness::platform
