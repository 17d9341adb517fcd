// Waiting a while for a case's thread to end, with the GNU C library's timed
// join: POSIX joins only without a limit.
#include <pthread.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "harness/platform/thread.hpp"

namespace harness::platform {

bool join_within(ThreadHandle& thread, std::chrono::nanoseconds wait) {
  if (!thread.joinable_) return true;
  pthread_t native{};
  std::memcpy(&native, &thread.native_, sizeof native);
  // The limit is a moment of the real-time clock.
  timespec until{};
  clock_gettime(CLOCK_REALTIME, &until);
  const long long nanoseconds = until.tv_nsec + wait.count() % 1'000'000'000;
  until.tv_sec += static_cast<time_t>(wait.count() / 1'000'000'000 + nanoseconds / 1'000'000'000);
  until.tv_nsec = static_cast<long>(nanoseconds % 1'000'000'000);
  int code = 0;
  do {
    code = pthread_timedjoin_np(native, nullptr, &until);
  } while (code == EINTR);
  if (code != 0) return false;
  thread.joinable_ = false;
  return true;
}

}  // namespace harness::platform
