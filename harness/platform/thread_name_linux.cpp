// Naming a case's thread for the system's tools (ps, top, debuggers), with the
// GNU C library's call: other systems name threads differently, or only from
// the thread itself.
#include <pthread.h>

#include <algorithm>
#include <cstring>

#include "harness/platform/thread.hpp"

namespace harness::platform {

void set_os_thread_name(ThreadHandle& thread, std::string_view name) {
  if (!thread.joinable_) return;
  // The system keeps at most 15 bytes and refuses longer names outright.
  char shortened[16] = {};
  std::size_t length = std::min<std::size_t>(name.size(), sizeof shortened - 1);
  std::memcpy(shortened, name.data(), length);
  pthread_t native{};
  std::memcpy(&native, &thread.native_, sizeof native);
  // Not yet joined, so the handle is still valid even if the thread has ended
  // (then the system refuses, and there is nothing left to name).
  pthread_setname_np(native, shortened);
}

}  // namespace harness::platform
