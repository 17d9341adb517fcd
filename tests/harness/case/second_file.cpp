// A second source file of the same executable: its cases join the one registry.
#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"

HARNESS_CASE(declared_in_the_second_file) { HARNESS_CHECK(zarn::harness::registered_cases().size() > 1); }
