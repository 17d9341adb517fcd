// What worker_process_windows.cpp needs of shared_memory_windows.cpp: the
// handles a worker started afresh inherits to map the shared memory.
#pragma once

#include <vector>

namespace zarn::harness::platform {

// The handles of the mappings made by map_shared_memory and not given back:
// inheritable, and named by shared_memory_token.
std::vector<void*> shared_memory_handles();

}  // namespace zarn::harness::platform
