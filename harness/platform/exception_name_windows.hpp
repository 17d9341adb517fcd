// The names of the structured exceptions a crash raises on Windows, shared by
// the crash notices of the harness's own process and the ends of workers.
#pragma once

namespace zarn::harness::platform {

// "EXCEPTION_ACCESS_VIOLATION" for 0xc0000005; nullptr for a code it does not
// know. Async-signal-safe: a static table.
const char* exception_name(unsigned long code);

}  // namespace zarn::harness::platform
