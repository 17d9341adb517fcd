// Two cases on the ready-made main: one that uses the grammar and passes, one
// that fails with a message the test.xml of its shard must carry.
#include <zarn/cli/cli.hpp>
#include <zarn/harness/case.hpp>
#include <zarn/harness/check.hpp>
#include <zarn/harness/failure.hpp>

HARNESS_CASE(parses_a_send) {
  const auto parsed = zarn::cli::parse_cli({"zarn", "send", "target", "from"});
  HARNESS_REQUIRE(parsed.ok());
  HARNESS_CHECK(parsed.value().command.has_value());
}

HARNESS_CASE(fails_on_purpose) {
  zarn::harness::fail("the answer was 41, not 42");
}
