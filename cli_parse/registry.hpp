// The suite's registry: the 43 cases as the harness receives them, sorted by
// name in ascending byte order.
#pragma once

#include <array>

#include "zarn/harness/test_descriptor.hpp"

namespace cli_parse {

inline constexpr std::size_t kCaseCount = 43;

// Constant for the life of the process; every entry is an integration case
// with a plain case function, none ignored, none expected to fail. Each
// entry's source span covers the case's name where the suite's source file
// declares it: one line, from column 4 to column 4 plus the name's length.
extern const std::array<zarn::harness::TestDescriptor, kCaseCount> test_registry;

}  // namespace cli_parse
