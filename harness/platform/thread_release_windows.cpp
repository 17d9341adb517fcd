// Releasing at a thread's end on Windows, through fiber-local storage: the
// system calls an FLS slot's callback as each thread ends, on that thread,
// with no help from the emulated thread-local storage of the compiler's
// runtime. The list of releases lives on the heap, its address in the slot.
#include <windows.h>

#include <utility>
#include <vector>

#include "harness/platform/thread_release.hpp"

namespace zarn::harness::platform {

namespace {

using Releases = std::vector<std::pair<void (*)(void*), void*>>;

void WINAPI release_all(void* raw) {
  auto* releases = static_cast<Releases*>(raw);
  if (releases == nullptr) return;
  while (!releases->empty()) {
    auto [release, object] = releases->back();
    releases->pop_back();
    release(object);
  }
  delete releases;
}

DWORD slot() {
  static const DWORD index = FlsAlloc(&release_all);
  return index;
}

}  // namespace

void release_at_thread_end(void (*release)(void*), void* object) {
  const DWORD index = slot();
  if (index == FLS_OUT_OF_INDEXES) return;  // kept until the process ends
  auto* releases = static_cast<Releases*>(FlsGetValue(index));
  if (releases == nullptr) {
    releases = new Releases;
    FlsSetValue(index, releases);
  }
  releases->emplace_back(release, object);
}

}  // namespace zarn::harness::platform
