// Crash handling on Windows. A crash is a structured exception that no code
// handled (an access violation, a stack overflow, an illegal instruction, an
// integer division by zero): the process-wide filter for unhandled exceptions
// sees it on the thread that raised it, whichever thread that is (a stack
// overflow is taken earlier, see below). `abort` and
// std::terminate raise no exception: the C library's abort raises SIGABRT
// first, and that signal is watched as well.
#include <windows.h>

#include <atomic>
#include <csignal>

#include "harness/platform/exception_name_windows.hpp"
#include "harness/platform/signals.hpp"

namespace zarn::harness::platform {

namespace {

std::atomic<FatalSignalHandler> g_handler{nullptr};
LPTOP_LEVEL_EXCEPTION_FILTER g_previous_filter = nullptr;
void (*g_previous_abort)(int) = SIG_DFL;
// Set by the first thread that crashes; it alone runs the handler.
std::atomic<bool> g_claimed{false};
// The thread that claimed it: an abort it raises afterwards must not wait
// for itself.
thread_local bool tl_claimed = false;

// "exception EXCEPTION_ACCESS_VIOLATION (0xc0000005)", written into a fixed
// buffer: nothing may allocate on a crashed thread.
char g_description[96];

void append(char*& at, const char* end, const char* text) {
  while (*text != '\0' && at < end) *at++ = *text++;
}

const char* describe_exception(DWORD code) {
  char* at = g_description;
  const char* end = g_description + sizeof g_description - 1;
  append(at, end, "exception ");
  const char* name = exception_name(code);
  if (name == nullptr) name = "an unknown exception";
  append(at, end, name);
  append(at, end, " (0x");
  for (int shift = 28; shift >= 0; shift -= 4) {
    if (at < end) *at++ = "0123456789abcdef"[(code >> shift) & 0xf];
  }
  append(at, end, ")");
  *at = '\0';
  return g_description;
}

// True for the one thread that may write the rescue; any other crashing
// thread waits for it to end the process instead of cutting its write short.
bool claim() {
  if (tl_claimed) return false;
  if (g_claimed.exchange(true)) {
    for (;;) Sleep(INFINITE);
  }
  tl_claimed = true;
  return true;
}

LONG WINAPI on_unhandled_exception(EXCEPTION_POINTERS* pointers) {
  if (claim()) {
    if (FatalSignalHandler handler = g_handler.load()) {
      handler(describe_exception(pointers->ExceptionRecord->ExceptionCode));
    }
  }
  // The filter in place before ours (the C runtime's, which hands the crash
  // to a signal handler a program set) decides next; without one the system
  // ends the process with the exception's code as its status.
  if (g_previous_filter != nullptr) return g_previous_filter(pointers);
  return EXCEPTION_CONTINUE_SEARCH;
}

// A stack overflow is taken before any frame of the thread sees it: the
// frames' own handlers (the C++ runtime's among them) would need the stack
// that is gone, and the search for one that takes the exception never ends.
// Nothing can handle an overflow and go on, so the process ends here, with
// the exception's code as its status, as the system would end it.
LONG WINAPI on_stack_overflow(EXCEPTION_POINTERS* pointers) {
  const DWORD code = pointers->ExceptionRecord->ExceptionCode;
  if (code != EXCEPTION_STACK_OVERFLOW) return EXCEPTION_CONTINUE_SEARCH;
  if (claim()) {
    if (FatalSignalHandler handler = g_handler.load()) handler(describe_exception(code));
  }
  TerminateProcess(GetCurrentProcess(), code);
  return EXCEPTION_CONTINUE_SEARCH;
}

void* g_overflow_handler = nullptr;

extern "C" void on_abort(int number) {
  if (claim()) {
    if (FatalSignalHandler handler = g_handler.load()) handler("signal SIGABRT (abort)");
  }
  // The C library reset the signal to its default before calling us; the
  // earlier handler runs now, and on return abort ends the process (status 3).
  if (g_previous_abort != SIG_DFL && g_previous_abort != SIG_IGN && g_previous_abort != SIG_ERR) {
    g_previous_abort(number);
  }
}

}  // namespace

// No signal tells of a pipe whose reader has gone: the write fails.
void ignore_broken_pipe() {}

void handle_fatal_signals(FatalSignalHandler handler) {
  g_handler.store(handler);
  g_previous_filter = SetUnhandledExceptionFilter(&on_unhandled_exception);
  g_overflow_handler = AddVectoredExceptionHandler(1, &on_stack_overflow);
  g_previous_abort = std::signal(SIGABRT, &on_abort);
}

void restore_fatal_signals() {
  g_handler.store(nullptr);
  SetUnhandledExceptionFilter(g_previous_filter);
  if (g_overflow_handler != nullptr) RemoveVectoredExceptionHandler(g_overflow_handler);
  g_overflow_handler = nullptr;
  std::signal(SIGABRT, g_previous_abort == SIG_ERR ? SIG_DFL : g_previous_abort);
}

}  // namespace zarn::harness::platform
