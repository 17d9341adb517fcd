// Copying the registry, checking each descriptor's function kind and names,
// and putting the cases in name order.
#include "harness/run/registry.hpp"

#include <algorithm>

namespace harness {

std::optional<std::vector<TestDescriptor>> take_over_registry(
    std::span<const TestDescriptor> registry, std::string& problem) {
  std::vector<TestDescriptor> cases;
  cases.reserve(registry.size());
  for (const TestDescriptor& test : registry) {
    int functions = (test.function != nullptr) + (test.bench_function != nullptr) +
                    (test.row_function != nullptr);
    if (functions != 1) {
      problem = "case '" + std::string(test.name) + "' must hold exactly one of a case function" +
                " and a benchmark function";
      return std::nullopt;
    }
    cases.push_back(test);
  }
  std::stable_sort(cases.begin(), cases.end(),
                   [](const TestDescriptor& a, const TestDescriptor& b) { return a.name < b.name; });
  auto twin = std::adjacent_find(cases.begin(), cases.end(),
                                 [](const TestDescriptor& a, const TestDescriptor& b) {
                                   return a.name == b.name;
                                 });
  if (twin != cases.end()) {
    problem = "more than one case is named '" + std::string(twin->name) +
              "'; every case needs a name of its own";
    return std::nullopt;
  }
  return cases;
}

}  // namespace harness
