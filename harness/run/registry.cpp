// Copying the registry and checking each descriptor's function kind.
#include "harness/run/registry.hpp"

namespace harness {

std::optional<std::vector<TestDescriptor>> take_over_registry(
    std::span<const TestDescriptor> registry, std::string& problem) {
  std::vector<TestDescriptor> cases;
  cases.reserve(registry.size());
  for (const TestDescriptor& test : registry) {
    bool has_case = test.function != nullptr;
    bool has_bench = test.bench_function != nullptr;
    if (has_case == has_bench) {
      problem = "case '" + std::string(test.name) + "' must hold exactly one of a case function" +
                " and a benchmark function";
      return std::nullopt;
    }
    cases.push_back(test);
  }
  return cases;
}

}  // namespace harness
