// Room for the crash handler on an overflowed stack, on Windows: the system
// keeps a reserve below each thread's guard page for the handler of a stack
// overflow, and this makes that reserve large enough for the harness's
// handler (which writes every running case's output) to run in.
#include <windows.h>

#include "harness/platform/signal_stack.hpp"

namespace zarn::harness::platform {

namespace {

constexpr ULONG kReserve = 64 * 1024;

}  // namespace

SignalStack::~SignalStack() = default;

void SignalStack::use_on_this_thread() {
  ULONG reserve = kReserve;
  SetThreadStackGuarantee(&reserve);
}

}  // namespace zarn::harness::platform
