// A suite for measuring the harness's memory, its registry made when it
// starts: MEMORY_CASES trivial cases (10,000 by default), or, with
// MEMORY_PRINT_MB set, one case that prints that many mebibytes to std::cout.
// The harness options come from the command line as usual. Run under
// `/usr/bin/time -v` by bench/memory/measure.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "zarn/harness/declare.hpp"
#include "zarn/harness/run_harness.hpp"

namespace {

std::size_t g_print_bytes = 0;

void trivial() {}

void prints_a_lot() {
  const std::string line(1023, 'x');
  for (std::size_t written = 0; written < g_print_bytes; written += line.size() + 1) std::cout << line << '\n';
}

std::size_t setting(const char* name, std::size_t fallback) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::strtoull(value, nullptr, 10) : fallback;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<zarn::harness::TestDescriptor> tests;
  std::vector<std::string> names;
  g_print_bytes = setting("MEMORY_PRINT_MB", 0) << 20;
  const std::size_t count = g_print_bytes != 0 ? 1 : setting("MEMORY_CASES", 10000);
  names.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Zero-padded, so that name order is number order.
    std::string number = std::to_string(i);
    names.push_back("case_" + std::string(6 - std::min<std::size_t>(6, number.size()), '0') + number);
    tests.push_back(zarn::harness::test(names.back(), g_print_bytes != 0 ? &prints_a_lot : &trivial));
  }
  return zarn::harness::main(argc, argv, tests);
}
