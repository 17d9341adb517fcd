// Worker lifetimes on Windows. A worker's job object ends it when its
// coordinator ends (worker_process_windows.cpp), and the coordinator waits on
// its process handle; a worker inherits only the handles listed for it, so
// there is nothing a new process must close.
#include "harness/platform/process_lifetime.hpp"

namespace zarn::harness::platform {

void end_with_parent(int) {}

int watch_child(int) { return -1; }

void close_private_descriptors(std::span<const int>) {}

}  // namespace zarn::harness::platform
