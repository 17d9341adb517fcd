// Releasing at a thread's end on POSIX systems, whose C libraries destroy
// thread_local objects while their storage is still there.
#include <utility>
#include <vector>

#include "harness/platform/thread_release.hpp"

namespace zarn::harness::platform {

namespace {

struct Releases {
  std::vector<std::pair<void (*)(void*), void*>> pending;
  ~Releases() {
    while (!pending.empty()) {
      auto [release, object] = pending.back();
      pending.pop_back();
      release(object);
    }
  }
};

thread_local Releases tl_releases;

}  // namespace

void release_at_thread_end(void (*release)(void*), void* object) {
  tl_releases.pending.emplace_back(release, object);
}

}  // namespace zarn::harness::platform
