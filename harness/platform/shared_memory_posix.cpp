// Shared memory on POSIX systems: an anonymous shared mapping, which every
// worker finds in place, forked after it was made.
#include <sys/mman.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "harness/platform/shared_memory.hpp"

namespace zarn::harness::platform {

Result<void*> map_shared_memory(std::size_t bytes) {
  void* address = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (address == MAP_FAILED) {
    return Error{std::string("failed to map memory shared with the worker processes: ") + std::strerror(errno)};
  }
  return address;
}

void unmap_shared_memory(void* address, std::size_t bytes) {
  if (address != nullptr) ::munmap(address, bytes);
}

std::string shared_memory_token(void*) { return {}; }

Result<void*> map_handed_over_shared_memory(std::string_view, std::size_t) {
  return Error{"workers are forks here: they find the shared memory in place"};
}

}  // namespace zarn::harness::platform
