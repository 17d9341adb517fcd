// Cases that misbehave the way real tests do (they end their process in every
// way there is, hang, or check and fail on threads they start) beside cases
// that pass, fail and print through every path, and a case that looks for
// its thread's name, run as a child by the
// misbehaviour tests. Each misbehaving case prints a line first, so that its
// output up to the moment it went wrong can be looked for.
#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "zarn/harness/check.hpp"
#include "zarn/harness/declare.hpp"
#include "zarn/harness/failure.hpp"
#include "zarn/harness/run_harness.hpp"

namespace {

void before() { std::cout << "m: before" << std::endl; }

void passes_and_prints() { std::cout << "a: passing output\n"; }

void fails_with_message() {
  std::cout << "b: before failing\n";
  zarn::harness::fail("b fails as planned");
}

// Every way of writing, in an order the section must keep.
void prints_every_way() {
  std::cout << "c: cout\n";
  std::printf("c: printf\n");
  std::puts("c: puts");
  if (::write(STDOUT_FILENO, "c: write\n", 9) != 9) zarn::harness::fail("write failed");
  std::cerr << "c: cerr\n";
  std::fprintf(stderr, "c: stderr\n");
  std::thread([] { std::cout << "c: thread\n"; }).join();
  if (std::system("echo 'c: child process'") != 0) zarn::harness::fail("the child process failed");
  std::printf("c: no line end");
}

void write_through_null() {
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
}

void segfaults() {
  before();
  write_through_null();
}

void aborts() {
  before();
  std::abort();
}

void terminates() {
  before();
  std::terminate();
}

// Never false, but the compiler cannot know it.
volatile bool g_deeper = true;

int recurse(int depth) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  if (!g_deeper) return frame[0];
  return recurse(depth + 1) + frame[0];
}

void overflows_its_stack() {
  before();
  std::printf("%d\n", recurse(0));
}

void exits_with_zero() {
  before();
  std::exit(0);
}

void quick_exits() {
  before();
  std::quick_exit(0);
}

void underscore_exits() {
  before();
  ::_exit(3);
}

void segfaults_in_a_thread() {
  before();
  std::thread(write_through_null).join();
}

void hangs() {
  before();
  std::this_thread::sleep_for(std::chrono::hours(1));
}

// Takes std::cout for its own buffer and leaves it so.
void swaps_cout() {
  before();
  static std::ostringstream own;
  std::cout.rdbuf(own.rdbuf());
  std::cout << std::hex << "only in its own buffer\n";
}

void checks_in_a_thread() {
  before();
  std::thread([] {
    int answer = 41;
    HARNESS_CHECK(answer == 42);
  }).join();
  std::cout << "m: after" << std::endl;
}

void requires_in_a_thread() {
  before();
  std::thread([] {
    HARNESS_REQUIRE(1 + 1 == 3);
    std::cout << "m: not reached" << std::endl;
  }).join();
  std::cout << "m: after" << std::endl;
}

// Passes once the system knows its thread by the case's name (kept to 15
// bytes), which a case that runs a while gets; fails after a generous wait.
void waits_for_its_thread_name() {
  const std::string expected = std::string("n_waits_for_its_thread_name").substr(0, 15);
  char name[16] = {};
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < give_up) {
    pthread_getname_np(pthread_self(), name, sizeof name);
    if (expected == name) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  zarn::harness::fail("the system still calls the case's thread '" + std::string(name) + "'");
}

constexpr zarn::harness::TestDescriptor tests[] = {
    zarn::harness::test("a_passes_and_prints", &passes_and_prints),
    zarn::harness::test("b_fails_with_message", &fails_with_message),
    zarn::harness::test("c_prints_every_way", &prints_every_way),
    zarn::harness::test("m_aborts", &aborts),
    zarn::harness::test("m_checks_in_a_thread", &checks_in_a_thread),
    zarn::harness::test("m_exits_with_zero", &exits_with_zero),
    zarn::harness::test("m_hangs", &hangs),
    zarn::harness::test("m_overflows_its_stack", &overflows_its_stack),
    zarn::harness::test("m_quick_exits", &quick_exits),
    zarn::harness::test("m_requires_in_a_thread", &requires_in_a_thread),
    zarn::harness::test("m_segfaults", &segfaults),
    zarn::harness::test("m_segfaults_in_a_thread", &segfaults_in_a_thread),
    zarn::harness::test("m_swaps_cout", &swaps_cout),
    zarn::harness::test("m_terminates", &terminates),
    zarn::harness::test("m_underscore_exits", &underscore_exits),
    zarn::harness::test("n_waits_for_its_thread_name", &waits_for_its_thread_name),
};

}  // namespace

int main(int argc, char** argv) { return zarn::harness::main(argc, argv, tests); }
