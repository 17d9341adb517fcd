// Exit calls on Windows. The C library's exit handlers are not told the
// status, so the linker sends every call of exit in the program (the one
// after main returns included) here first (--wrap=exit, set by the harness's
// CMake target). The C library mingw-w64 builds on has no quick_exit.
#include <atomic>

#include "harness/platform/process_exit.hpp"

namespace zarn::harness::platform {

namespace {

std::atomic<ExitCallHook> g_hook{nullptr};

}  // namespace

void watch_exit_calls(ExitCallHook hook) {
  ExitCallHook none = nullptr;
  g_hook.compare_exchange_strong(none, hook);
}

}  // namespace zarn::harness::platform

extern "C" [[noreturn]] void __real_exit(int status);

extern "C" [[noreturn]] void __wrap_exit(int status) {
  if (zarn::harness::platform::ExitCallHook hook = zarn::harness::platform::g_hook.load()) hook("exit", status);
  __real_exit(status);
}
