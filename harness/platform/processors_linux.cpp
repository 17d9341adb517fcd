// Available processors on Linux: the process's affinity set where the
// system has one (a container or `taskset` may allow fewer than the machine
// has), else the processors online.
#include <sched.h>
#include <unistd.h>

#include "harness/platform/processors.hpp"

namespace zarn::harness::platform {

std::size_t available_processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<std::size_t>(count);
  }
  long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<std::size_t>(online) : 0;
}

}  // namespace zarn::harness::platform
