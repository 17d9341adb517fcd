// Taking over a registry: the run works on a list of its own, in name order,
// of pointers to the program's constant descriptors. A descriptor is never
// copied for that (10,000 cases would hold 10,000 copies); a case the run
// adjusts is copied alone (see selection.hpp).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "harness/result.hpp"
#include "zarn/harness/test_descriptor.hpp"

namespace zarn::harness {

// Pointers to the descriptors of `registry`, in its order.
std::vector<const TestDescriptor*> pointers_to(std::span<const TestDescriptor> registry);

// Pointers to every descriptor of `registry`, sorted by name (stable: a
// registry already in name order keeps its order). Fails when a name is not
// one line of printable text, when a descriptor holds no function or both a
// case and a benchmark function (the run cannot know how to call it), or when
// two cases share a name (filters, reports and listings could not tell them
// apart). The descriptors must outlive the list.
Result<std::vector<const TestDescriptor*>> take_over_registry(std::span<const TestDescriptor> registry);
Result<std::vector<const TestDescriptor*>> take_over_registry(
    std::span<const TestDescriptor* const> registry);

}  // namespace zarn::harness
