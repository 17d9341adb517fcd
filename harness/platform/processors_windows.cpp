// Available processors on Windows: those of the process's affinity mask (a
// job or `start /affinity` may allow fewer than the machine has).
#include <windows.h>

#include <bit>

#include "harness/platform/processors.hpp"

namespace zarn::harness::platform {

std::size_t available_processors() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
    return static_cast<std::size_t>(std::popcount(static_cast<unsigned long long>(process)));
  }
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors;
}

}  // namespace zarn::harness::platform
