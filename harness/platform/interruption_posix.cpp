// Interruption on POSIX systems.
#include <time.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <initializer_list>

#include "harness/platform/interruption.hpp"

namespace zarn::harness::platform {

namespace {

std::atomic<int> g_signal{0};
std::atomic<long long> g_first_at{0};  // when the first signal came, in ms of the monotonic clock

long long now_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// Some senders deliver one request twice: `timeout` signals the program, then
// its whole process group, the program included.
constexpr long long kSameRequestMs = 1000;

extern "C" void on_interruption(int number) {
  // The time first, so that a signal on another thread meanwhile finds it.
  const long long now = now_ms();
  long long unset = 0;
  g_first_at.compare_exchange_strong(unset, now);
  int none = 0;
  if (g_signal.compare_exchange_strong(none, number)) return;
  if (now - g_first_at.load() >= kSameRequestMs) {
    // The run is already ending; a second request means "now".
    std::signal(number, SIG_DFL);
    raise(number);
  }
}

extern "C" void leave_to_coordinator(int) {}

// Gives SIGINT and SIGTERM to `handler`, except where they are ignored: a
// program started with them ignored (in the background of some shells, say)
// keeps them so.
void handle_unless_ignored(void (*handler)(int)) {
  for (int number : {SIGINT, SIGTERM}) {
    struct sigaction current {};
    if (sigaction(number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(number, &action, nullptr);
  }
}

}  // namespace

void leave_interruptions_to_coordinator() { handle_unless_ignored(&leave_to_coordinator); }

void note_interruptions() { handle_unless_ignored(&on_interruption); }

int interruption() { return g_signal.load(); }

const char* interruption_name(int signal) {
  switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    default: return "a signal";
  }
}

void end_by_signal(int signal) {
  std::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  std::_Exit(128 + signal);
}

}  // namespace zarn::harness::platform
