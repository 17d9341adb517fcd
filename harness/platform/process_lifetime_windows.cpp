// Worker lifetimes on Windows. No worker process starts there yet (see
// worker_process_windows.cpp); handles are inherited only when marked so, and
// none of the harness's are, so there is nothing a new process must close.
#include "harness/platform/process_lifetime.hpp"

namespace zarn::harness::platform {

void end_with_parent(int) {}

int watch_child(int) { return -1; }

void close_private_descriptors(std::span<const int>) {}

}  // namespace zarn::harness::platform
