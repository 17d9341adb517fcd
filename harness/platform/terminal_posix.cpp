// Terminal detection on POSIX systems.
#include <unistd.h>

#include "harness/platform/terminal.hpp"

namespace zarn::harness::platform {

bool stdout_is_terminal() { return isatty(STDOUT_FILENO) == 1; }

}  // namespace zarn::harness::platform
