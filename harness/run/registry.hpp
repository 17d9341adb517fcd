// Taking over a registry: the run works on a list of its own, so that it can
// adjust a case (an ignored case asked for with --ignored runs as a plain one)
// without touching the program's constant registry.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "harness/test_descriptor.hpp"

namespace harness {

// Pointers to the descriptors of `registry`, in its order.
std::vector<const TestDescriptor*> pointers_to(std::span<const TestDescriptor> registry);

// Copies every descriptor of `registry` and sorts the copies by name (stable:
// a registry already in name order keeps its order). Returns nothing and puts
// the reason into `problem` when a descriptor holds no function or both a case
// and a benchmark function (the run cannot know how to call it), or when two
// cases share a name (filters, reports and listings could not tell them apart).
std::optional<std::vector<TestDescriptor>> take_over_registry(
    std::span<const TestDescriptor> registry, std::string& problem);
// The same for a registry held as pointers (the case macros' registry), which
// spares a contiguous copy of every descriptor.
std::optional<std::vector<TestDescriptor>> take_over_registry(
    std::span<const TestDescriptor* const> registry, std::string& problem);

}  // namespace harness
