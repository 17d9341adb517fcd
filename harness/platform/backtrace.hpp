// Backtraces for failure notices.
#pragma once

#include <string>

namespace zarn::harness::platform {

enum class BacktraceStyle { Short, Full };

// The calling thread's stack as text, one frame a line, innermost first; the
// innermost frames that belong to making a failure (this function, the
// failure's constructor, `fail`, the checks) are left out. Short keeps the
// first 16 frames only. Returns an empty text when the system cannot produce one.
std::string capture_backtrace(BacktraceStyle style);

}  // namespace zarn::harness::platform
