// Signal handling on POSIX systems.
#include <atomic>
#include <csignal>

#include "harness/platform/signals.hpp"

namespace harness::platform {

namespace {

struct FatalSignal {
  int number;
  const char* name;
};

constexpr FatalSignal kFatalSignals[] = {
    {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"}, {SIGFPE, "SIGFPE"}, {SIGABRT, "SIGABRT"}, {SIGILL, "SIGILL"}};
constexpr std::size_t kCount = sizeof kFatalSignals / sizeof kFatalSignals[0];

std::atomic<FatalSignalHandler> g_handler{nullptr};
struct sigaction g_previous[kCount];

extern "C" void on_fatal_signal(int number) {
  const char* name = "a fatal signal";
  for (const FatalSignal& fatal : kFatalSignals) {
    if (fatal.number == number) name = fatal.name;
  }
  // Only the first fatal signal is handled; one raised while handling it (or
  // by another thread meanwhile) takes its default action.
  if (FatalSignalHandler handler = g_handler.exchange(nullptr)) handler(name);
  // The action was reset to the default on entry; a signal that came from a
  // faulting instruction would come back on return, but one sent by raise()
  // or abort() would not, so send it again. It stays blocked until return.
  std::signal(number, SIG_DFL);
  raise(number);
}

}  // namespace

void ignore_broken_pipe() { std::signal(SIGPIPE, SIG_IGN); }

void handle_fatal_signals(FatalSignalHandler handler) {
  g_handler.store(handler);
  struct sigaction action {};
  action.sa_handler = &on_fatal_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  for (std::size_t i = 0; i < kCount; ++i) sigaction(kFatalSignals[i].number, &action, &g_previous[i]);
}

void restore_fatal_signals() {
  g_handler.store(nullptr);
  for (std::size_t i = 0; i < kCount; ++i) sigaction(kFatalSignals[i].number, &g_previous[i], nullptr);
}

}  // namespace harness::platform
