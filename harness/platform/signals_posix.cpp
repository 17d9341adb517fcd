// Signal handling on POSIX systems.
#include <unistd.h>

#include <atomic>
#include <csignal>

#include "harness/platform/fork.hpp"
#include "harness/platform/signals.hpp"

namespace zarn::harness::platform {

namespace {

struct FatalSignal {
  int number;
  const char* name;
};

constexpr FatalSignal kFatalSignals[] = {
    {SIGSEGV, "signal SIGSEGV"}, {SIGBUS, "signal SIGBUS"}, {SIGFPE, "signal SIGFPE"},
    {SIGABRT, "signal SIGABRT"}, {SIGILL, "signal SIGILL"}};
constexpr std::size_t kCount = sizeof kFatalSignals / sizeof kFatalSignals[0];

std::atomic<FatalSignalHandler> g_handler{nullptr};
struct sigaction g_previous[kCount];
// Set by the first thread that takes a fatal signal; it alone runs the handler.
std::atomic<bool> g_claimed{false};
// The thread that claimed it: a signal it raises itself afterwards (abort()
// from an earlier handler it passes the signal on to) must not wait for it.
thread_local bool tl_claimed = false;

std::size_t index_of(int number) {
  for (std::size_t i = 0; i < kCount; ++i) {
    if (kFatalSignals[i].number == number) return i;
  }
  return kCount;
}

// Hands the signal to the action that was in place before ours, then ends the
// process by the signal's default action, whatever that earlier action did.
void pass_on(int number, siginfo_t* info, void* context) {
  const std::size_t index = index_of(number);
  if (index < kCount) {
    const struct sigaction& previous = g_previous[index];
    sigaction(number, &previous, nullptr);
    if ((previous.sa_flags & SA_SIGINFO) != 0) {
      if (previous.sa_sigaction != nullptr) previous.sa_sigaction(number, info, context);
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
      previous.sa_handler(number);
    }
  }
  // A signal that came from a faulting instruction would come back on return,
  // but one sent by raise() or abort() would not, so send it again. It stays
  // blocked until this handler returns.
  std::signal(number, SIG_DFL);
  raise(number);
}

extern "C" void on_fatal_signal(int number, siginfo_t* info, void* context) {
  if (!in_forked_child() && !tl_claimed) {
    if (g_claimed.exchange(true)) {
      // Another thread is writing the rescue and will end the process; ending
      // it from here would cut that write short.
      for (;;) pause();
    }
    tl_claimed = true;
    const char* name = "a fatal signal";
    if (std::size_t index = index_of(number); index < kCount) name = kFatalSignals[index].name;
    if (FatalSignalHandler handler = g_handler.load()) handler(name);
  }
  pass_on(number, info, context);
}

}  // namespace

void ignore_broken_pipe() { std::signal(SIGPIPE, SIG_IGN); }

void handle_fatal_signals(FatalSignalHandler handler) {
  g_handler.store(handler);
  struct sigaction action {};
  action.sa_sigaction = &on_fatal_signal;
  // Every fatal signal waits while the handler runs: one that the handler's
  // own work raised on this thread then takes its default action at once.
  sigemptyset(&action.sa_mask);
  for (const FatalSignal& fatal : kFatalSignals) sigaddset(&action.sa_mask, fatal.number);
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  for (std::size_t i = 0; i < kCount; ++i) sigaction(kFatalSignals[i].number, &action, &g_previous[i]);
}

void restore_fatal_signals() {
  g_handler.store(nullptr);
  for (std::size_t i = 0; i < kCount; ++i) sigaction(kFatalSignals[i].number, &g_previous[i], nullptr);
}

}  // namespace zarn::harness::platform
