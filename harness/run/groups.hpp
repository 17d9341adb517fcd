// Suites and tags: what a case may declare, and choosing cases by them.
#pragma once

#include <string_view>
#include <vector>

#include "harness/options/options.hpp"
#include "harness/result.hpp"
#include "zarn/harness/test_descriptor.hpp"

namespace zarn::harness {

// Fails, naming the case, when its suite or one of its tags is not such a
// word.
Result<void> check_groups(const TestDescriptor& test);

// Whether the case is in one of the groups `choice` wants (when it wants
// any) and in none it leaves out. `groups` are the case's own: its suite
// alone, or its tags.
bool chosen(const std::vector<std::string_view>& groups, const GroupChoice& choice);

// Whether the suite and tag choices of `options` keep the case.
bool chosen_by_groups(const TestDescriptor& test, const Options& options);

}  // namespace zarn::harness
