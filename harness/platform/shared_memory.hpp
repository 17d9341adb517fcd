// Memory that a process shares with its worker processes: what one writes
// there, the others read. Everything here depends on the operating system.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "harness/result.hpp"

namespace zarn::harness::platform {

// Maps `bytes` of zeroed memory that stays shared across later forks, and
// that workers started afresh can map (`shared_memory_token`), or says why
// the system refused.
Result<void*> map_shared_memory(std::size_t bytes);

// Gives back a mapping of map_shared_memory or map_handed_over_shared_memory,
// or a part of one at a multiple of 64 KiB from its start. The other
// processes keep theirs.
void unmap_shared_memory(void* address, std::size_t bytes);

// Where a worker is this program started again rather than a fork (see
// worker_process.hpp): what the worker needs to map the memory mapped at
// `address` by map_shared_memory; empty where workers are forks. The worker
// hands it to map_handed_over_shared_memory, which maps the same memory.
std::string shared_memory_token(void* address);
Result<void*> map_handed_over_shared_memory(std::string_view token, std::size_t bytes);

}  // namespace zarn::harness::platform
