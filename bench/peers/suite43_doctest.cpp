// The suite's 43 parse checks on doctest.
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include <doctest/doctest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zarn/cli/cli.hpp"

// These names are what the included case list is written in; a failed PEER_REQUIRE ends its case,
// a failed PEER_CHECK doesn't.
#define PEER_CASE(name) TEST_CASE(#name)
#define PEER_REQUIRE(...) REQUIRE(__VA_ARGS__)
#define PEER_CHECK(...) CHECK(__VA_ARGS__)
#define PEER_CHECK_EQ(a, b) CHECK_EQ(a, b)

#include "bench/peers/suite43_cases.inc"
