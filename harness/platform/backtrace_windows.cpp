// Backtraces on Windows: none yet. The system's symbol reader does not read
// the debug information g++ writes, so a stack could show bare addresses
// only; a notice goes without one.
#include "harness/platform/backtrace.hpp"

namespace zarn::harness::platform {

std::string capture_backtrace(BacktraceStyle) { return {}; }

}  // namespace zarn::harness::platform
