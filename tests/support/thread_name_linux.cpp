// Thread names on Linux: 15 bytes, read back with the GNU C library's call.
#include <pthread.h>

#include "thread_name.hpp"

namespace test_support {

std::string system_thread_name() {
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return name;
}

std::string as_system_keeps(const std::string& name) { return name.substr(0, 15); }

}  // namespace test_support
