// What each case of the stress registry does, derived from a seed and the
// case's number alone, so that the fixture that runs the cases and the test
// that judges its report agree without talking to each other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace stress {

// Cases in the stress registry.
inline constexpr std::size_t kCases = 2000;

struct CasePlan {
  unsigned out_lines = 0;     // lines printed to std::cout
  unsigned err_lines = 0;     // lines printed to std::cerr
  unsigned thread_lines = 0;  // lines printed by a thread the case starts
  unsigned sleep_us = 0;      // how long the case takes, roughly
  bool fails = false;
};

inline std::uint64_t mix(std::uint64_t x) {  // splitmix64's finaliser
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// `threads_print`: whether cases may start threads that print (only where the
// harness captures their output).
inline CasePlan plan_for(std::uint64_t seed, std::size_t index, bool threads_print) {
  std::uint64_t bits = mix(seed * 1000003u + index);
  CasePlan plan;
  plan.fails = bits % 5 == 0;
  bits /= 5;
  plan.out_lines = static_cast<unsigned>(bits % 4);
  bits /= 4;
  plan.err_lines = static_cast<unsigned>(bits % 3);
  bits /= 3;
  plan.thread_lines = threads_print ? static_cast<unsigned>(bits % 3) : 0;
  bits /= 3;
  plan.sleep_us = bits % 4 == 0 ? static_cast<unsigned>((bits >> 2) % 3000) : 0;
  return plan;
}

inline std::string case_name(std::size_t index) {
  std::string number = std::to_string(index);
  return "case_" + std::string(4 - number.size(), '0') + number;
}

}  // namespace stress
