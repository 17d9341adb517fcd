// Worker lifetimes on Linux: the parent-death signal and process descriptors.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "harness/platform/process_lifetime.hpp"

namespace zarn::harness::platform {

void end_with_parent(int parent) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The parent may have ended between the fork and the line above.
  if (::getppid() != parent) ::_exit(1);
}

int watch_child(int pid) {
#ifdef SYS_pidfd_open
  // Process descriptors are close-on-exec from the start.
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

void close_private_descriptors(std::span<const int> keep) {
  // Listed first and closed after, so that the listing's own descriptor is
  // not among those closed under it.
  std::vector<int> listed;
  if (DIR* folder = ::opendir("/proc/self/fd")) {
    const int own = ::dirfd(folder);
    while (const dirent* entry = ::readdir(folder)) {
      const int descriptor = std::atoi(entry->d_name);
      if (descriptor > 2 && descriptor != own) listed.push_back(descriptor);
    }
    ::closedir(folder);
  }
  for (int descriptor : listed) {
    if (std::find(keep.begin(), keep.end(), descriptor) != keep.end()) continue;
    const int flags = ::fcntl(descriptor, F_GETFD);
    if (flags >= 0 && (flags & FD_CLOEXEC) != 0) ::close(descriptor);
  }
}

}  // namespace zarn::harness::platform
