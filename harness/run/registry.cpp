// Copying the registry, checking each descriptor's function kind and names,
// and putting the cases in name order.
#include "harness/run/registry.hpp"

#include <algorithm>

namespace harness {

std::vector<const TestDescriptor*> pointers_to(std::span<const TestDescriptor> registry) {
  std::vector<const TestDescriptor*> pointers;
  pointers.reserve(registry.size());
  for (const TestDescriptor& test : registry) pointers.push_back(&test);
  return pointers;
}

std::optional<std::vector<TestDescriptor>> take_over_registry(
    std::span<const TestDescriptor> registry, std::string& problem) {
  return take_over_registry(pointers_to(registry), problem);
}

std::optional<std::vector<TestDescriptor>> take_over_registry(
    std::span<const TestDescriptor* const> registry, std::string& problem) {
  // Sorted as pointers, then copied once in order: a descriptor is large, and
  // moving 10,000 of them around in a merge sort costs more than the sort.
  std::vector<const TestDescriptor*> order(registry.begin(), registry.end());
  for (const TestDescriptor* pointer : order) {
    const TestDescriptor& test = *pointer;
    int functions = (test.function != nullptr) + (test.bench_function != nullptr) +
                    (test.row_function != nullptr);
    if (functions != 1) {
      problem = "case '" + std::string(test.name) + "' must hold exactly one of a case function" +
                " and a benchmark function";
      return std::nullopt;
    }
  }
  std::stable_sort(order.begin(), order.end(),
                   [](const TestDescriptor* a, const TestDescriptor* b) { return a->name < b->name; });
  auto twin = std::adjacent_find(order.begin(), order.end(),
                                 [](const TestDescriptor* a, const TestDescriptor* b) {
                                   return a->name == b->name;
                                 });
  if (twin != order.end()) {
    problem = "more than one case is named '" + std::string((*twin)->name) +
              "'; every case needs a name of its own";
    return std::nullopt;
  }
  std::vector<TestDescriptor> cases;
  cases.reserve(order.size());
  for (const TestDescriptor* test : order) cases.push_back(*test);
  return cases;
}

}  // namespace harness
