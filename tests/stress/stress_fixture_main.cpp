// The stress registry: 2,000 cases that pass or fail, print to std::cout and
// std::cerr (and from threads they start, where the harness captures that)
// and take varied time, as planned by the seed in STRESS_SEED. Each line a
// case prints names the case, so the judge can tell whose output is whose.
#include <array>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <utility>

#include "zarn/harness/declare.hpp"
#include "zarn/harness/failure.hpp"
#include "zarn/harness/run_harness.hpp"
#include "tests/stress/stress_plan.hpp"

namespace {

std::uint64_t g_seed = 0;
bool g_threads_print = false;

void run_planned(std::size_t index) {
  const stress::CasePlan plan = stress::plan_for(g_seed, index, g_threads_print);
  const std::string name = stress::case_name(index);
  for (unsigned i = 0; i < plan.out_lines; ++i) std::cout << "out " << name << ' ' << i << '\n';
  if (plan.thread_lines != 0) {
    std::thread helper([&] {
      for (unsigned i = 0; i < plan.thread_lines; ++i) std::cout << "helper " << name << ' ' << i << '\n';
    });
    helper.join();
  }
  if (plan.sleep_us != 0) std::this_thread::sleep_for(std::chrono::microseconds(plan.sleep_us));
  for (unsigned i = 0; i < plan.err_lines; ++i) std::cerr << "err " << name << ' ' << i << '\n';
  if (plan.fails) zarn::harness::fail("planned failure of " + name);
}

template <std::size_t I>
void planned_case() {
  run_planned(I);
}

template <std::size_t... I>
std::array<zarn::harness::TestFn, sizeof...(I)> case_functions(std::index_sequence<I...>) {
  return {&planned_case<I>...};
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* seed = std::getenv("STRESS_SEED")) g_seed = std::strtoull(seed, nullptr, 10);
  g_threads_print = std::getenv("STRESS_THREADS_PRINT") != nullptr;
  static const auto functions = case_functions(std::make_index_sequence<stress::kCases>());
  static std::array<std::string, stress::kCases> names;
  static std::array<zarn::harness::TestDescriptor, stress::kCases> tests;
  for (std::size_t i = 0; i < stress::kCases; ++i) {
    names[i] = stress::case_name(i);
    tests[i] = zarn::harness::test(names[i], functions[i]);
  }
  return zarn::harness::main(argc, argv, tests);
}
