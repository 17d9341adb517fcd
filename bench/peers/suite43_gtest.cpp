// The suite's 43 parse checks on GoogleTest.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zarn/cli/cli.hpp"

// The case list needs these defined before its include; ASSERT_TRUE returns from the case on
// failure, EXPECT_TRUE carries on.
#define PEER_CASE(name) TEST(CliParse, name)
#define PEER_REQUIRE(...) ASSERT_TRUE(__VA_ARGS__)
#define PEER_CHECK(...) EXPECT_TRUE(__VA_ARGS__)
#define PEER_CHECK_EQ(a, b) EXPECT_EQ(a, b)

#include "bench/peers/suite43_cases.inc"
