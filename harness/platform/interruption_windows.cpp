// Interruption on Windows: Ctrl-C, Ctrl-Break and the console closing arrive
// as console control events, each on a thread the system starts for it.
#include <windows.h>

#include <atomic>

#include "harness/platform/interruption.hpp"

namespace zarn::harness::platform {

namespace {

// Control events are numbered from 0 (Ctrl-C), and 0 means "none" here.
constexpr int kNoted = 1;
constexpr int of_event(DWORD event) { return static_cast<int>(event) + kNoted; }

std::atomic<int> g_event{0};
std::atomic<ULONGLONG> g_first_at{0};  // when the first event came, in ms since boot

// Some senders deliver one request twice (to the program, then to its whole
// console group).
constexpr ULONGLONG kSameRequestMs = 1000;

// The status of a process that Ctrl-C ended, as a console shows it.
constexpr UINT kControlCExit = 0xC000013AU;

BOOL WINAPI on_interruption(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  const ULONGLONG now = GetTickCount64();
  ULONGLONG unset = 0;
  g_first_at.compare_exchange_strong(unset, now);
  int none = 0;
  if (g_event.compare_exchange_strong(none, of_event(event))) {
    // The system ends the process once this returns from the console closing:
    // give the run the few seconds it has to write its report.
    if (event == CTRL_CLOSE_EVENT) Sleep(4000);
    return TRUE;
  }
  if (now - g_first_at.load() >= kSameRequestMs) ExitProcess(kControlCExit);  // a second request: now
  return TRUE;
}

BOOL WINAPI leave_to_coordinator(DWORD event) {
  return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? TRUE : FALSE;
}

}  // namespace

void leave_interruptions_to_coordinator() { SetConsoleCtrlHandler(&leave_to_coordinator, TRUE); }

void note_interruptions() { SetConsoleCtrlHandler(&on_interruption, TRUE); }

int interruption() { return g_event.load(); }

const char* interruption_name(int signal) {
  switch (signal) {
    case of_event(CTRL_C_EVENT): return "Ctrl-C";
    case of_event(CTRL_BREAK_EVENT): return "Ctrl-Break";
    case of_event(CTRL_CLOSE_EVENT): return "the console closing";
    default: return "a console event";
  }
}

void end_by_signal(int) { ExitProcess(kControlCExit); }

}  // namespace zarn::harness::platform
