// Shared memory on Windows: no process is ever forked from this one, so
// memory shared with later forks is plain zeroed memory of its own.
#include <windows.h>

#include <string>

#include "harness/platform/shared_memory.hpp"

namespace zarn::harness::platform {

Result<void*> map_shared_memory(std::size_t bytes) {
  void* address = VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (address == nullptr) {
    return Error{"failed to map memory shared with the worker processes: os error " + std::to_string(GetLastError())};
  }
  return address;
}

void unmap_shared_memory(void* address, std::size_t) {
  if (address != nullptr) VirtualFree(address, 0, MEM_RELEASE);
}

}  // namespace zarn::harness::platform
