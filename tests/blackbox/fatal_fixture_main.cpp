// Cases that end the whole process, run as a child by the fault tests: a
// bystander that prints and then waits, and one case per way of dying that
// prints, waits until the bystander has printed, and then dies. Run two at a
// time with exact filters, so that the bystander is still running when the
// process ends.
#include <atomic>
#include <chrono>
#include <csignal>
#include <exception>
#include <iostream>
#include <thread>

#include "zarn/harness/declare.hpp"
#include "zarn/harness/run_harness.hpp"

namespace {

std::atomic<bool> g_bystander_printed{false};

void bystander_waits() {
  std::cout << "bystander output" << std::endl;
  g_bystander_printed = true;
  // Long enough for the other case to end the process, short enough that a
  // harness which failed to end it still finishes.
  std::this_thread::sleep_for(std::chrono::seconds(10));
}

void print_and_wait_for_bystander() {
  std::cout << "last words of the dying case" << std::endl;
  for (int i = 0; i < 1000 && !g_bystander_printed; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void dies_by_segmentation_fault() {
  print_and_wait_for_bystander();
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
}

void dies_by_bus_error() {
  print_and_wait_for_bystander();
  std::raise(SIGBUS);
}

void dies_by_division_by_zero() {
  print_and_wait_for_bystander();
  std::raise(SIGFPE);
}

void dies_by_abort() {
  print_and_wait_for_bystander();
  std::abort();
}

void dies_by_terminate() {
  print_and_wait_for_bystander();
  std::terminate();
}

constexpr zarn::harness::TestDescriptor tests[] = {
    zarn::harness::test("bystander_waits", &bystander_waits),
    zarn::harness::test("dies_by_abort", &dies_by_abort),
    zarn::harness::test("dies_by_bus_error", &dies_by_bus_error),
    zarn::harness::test("dies_by_division_by_zero", &dies_by_division_by_zero),
    zarn::harness::test("dies_by_segmentation_fault", &dies_by_segmentation_fault),
    zarn::harness::test("dies_by_terminate", &dies_by_terminate),
};

}  // namespace

int main(int argc, char** argv) { return zarn::harness::main(argc, argv, tests); }
