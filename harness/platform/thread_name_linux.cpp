// Naming a case's thread for the system's tools (ps, top, debuggers), with the
// GNU C library's call: other systems name threads differently.
#include <pthread.h>

#include <algorithm>
#include <cstring>

#include "harness/platform/thread.hpp"

namespace zarn::harness::platform {

void set_os_thread_name(std::string_view name) {
  // The system keeps at most 15 bytes and refuses longer names outright.
  char shortened[16] = {};
  std::size_t length = std::min<std::size_t>(name.size(), sizeof shortened - 1);
  std::memcpy(shortened, name.data(), length);
  pthread_setname_np(pthread_self(), shortened);
}

}  // namespace zarn::harness::platform
