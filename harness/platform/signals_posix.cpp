// Signal handling on POSIX systems.
#include <csignal>

#include "harness/platform/signals.hpp"

namespace harness::platform {

void ignore_broken_pipe() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace harness::platform
