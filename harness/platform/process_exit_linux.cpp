// Exit calls with the GNU C library, whose on_exit hands its handlers the
// status that exit was given.
#include <stdlib.h>

#include <atomic>
#include <cstdlib>

#include "harness/platform/process_exit.hpp"

namespace zarn::harness::platform {

namespace {

std::atomic<ExitCallHook> g_hook{nullptr};

void on_exit_call(int status, void*) {
  if (ExitCallHook hook = g_hook.load()) hook("exit", status);
}

extern "C" void on_quick_exit_call() {
  if (ExitCallHook hook = g_hook.load()) hook("quick_exit", -1);
}

}  // namespace

void watch_exit_calls(ExitCallHook hook) {
  ExitCallHook none = nullptr;
  if (!g_hook.compare_exchange_strong(none, hook)) return;
  ::on_exit(&on_exit_call, nullptr);
  std::at_quick_exit(&on_quick_exit_call);
}

}  // namespace zarn::harness::platform
