// Cases that end their process each a way a Windows program can, for
// tests/windows/run: run one at a time in the harness's own process, each must
// leave the output it printed and a line naming the case and what ended it;
// run together in worker processes, each fails alone and the others pass.
#include <windows.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <thread>

#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"

namespace {

// Kept out of the optimiser's sight, so that each fault happens at run time.
volatile int g_zero = 0;
int* volatile g_null = nullptr;

// Deeper and deeper until the stack runs out; the bound is never reached.
int recurse(int depth) {
  volatile char frame[4096];
  frame[0] = static_cast<char>(depth);
  if (depth == g_zero - 1) return frame[0];
  return recurse(depth + 1) + frame[0];
}

}  // namespace

HARNESS_CASE(access_violation) {
  std::cout << "before the access violation" << std::endl;
  *g_null = 1;
}

HARNESS_CASE(access_violation_on_a_thread_it_started) {
  std::cout << "before the thread" << std::endl;
  std::thread([] { *g_null = 1; }).join();
}

HARNESS_CASE(stack_overflow) {
  std::cout << "before the stack overflow" << std::endl;
  std::cout << recurse(0);
}

HARNESS_CASE(illegal_instruction) {
  std::cout << "before the illegal instruction" << std::endl;
  __builtin_trap();
}

HARNESS_CASE(integer_division_by_zero) {
  std::cout << "before the division" << std::endl;
  std::cout << 7 / g_zero;
}

HARNESS_CASE(abort_called) {
  std::cout << "before abort" << std::endl;
  std::abort();
}

HARNESS_CASE(terminate_called) {
  std::cout << "before std::terminate" << std::endl;
  std::terminate();
}

HARNESS_CASE(exit_called) {
  std::cout << "before exit" << std::endl;
  std::exit(3);
}

HARNESS_CASE(exit_called_with_0) {
  std::cout << "before exit with 0" << std::endl;
  std::exit(0);
}

HARNESS_CASE(underscore_exit_called) {
  std::cout << "before _exit" << std::endl;
  _exit(4);
}

HARNESS_CASE(hangs) {
  std::cout << "before the hang" << std::endl;
  // A program it started hangs too: the worker's job ends both.
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  wchar_t command[] = L"cmd.exe /c ping -n 60 127.0.0.1";
  if (CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
  }
  Sleep(INFINITE);
}

// Every way a Windows program writes to its standard output and error; the
// case then fails, so that its section shows what landed there.
HARNESS_CASE(writes_by_every_path) {
  std::cout << "through std::cout" << std::endl;
  std::printf("through printf\n");
  std::fflush(stdout);
  std::cerr << "through std::cerr" << std::endl;
  const char text[] = "through WriteFile\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, sizeof text - 1, &written, nullptr);
  std::system("cmd.exe /c echo through a child process");
  HARNESS_CHECK(1 + 1 == 3);
}

// Run on its own, interrupted from outside while it waits.
HARNESS_CASE(waits_for_an_interruption) {
  std::cout << "waiting for an interruption" << std::endl;
  Sleep(30000);
}

HARNESS_CASE(passes_and_prints) {
  std::cout << "a line of its own" << std::endl;
  HARNESS_CHECK(1 + 1 == 2);
}
