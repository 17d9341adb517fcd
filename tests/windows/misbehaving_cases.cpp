// Cases that end their process each a way a Windows program can, for
// tests/windows/run: run one at a time in the harness's own process, each must
// leave the output it printed and a line naming the case and what ended it.
#include <windows.h>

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

HARNESS_CASE(passes_and_prints) {
  std::cout << "a line of its own" << std::endl;
  HARNESS_CHECK(1 + 1 == 2);
}
