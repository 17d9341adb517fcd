// A user's cases declared where they stand, on the ready-made main, split over
// two files: each file's cases must reach the run from an installed package,
// also when the linker drops every section nothing refers to.
#include <zarn/cli/cli.hpp>
#include <zarn/harness/case.hpp>
#include <zarn/harness/check.hpp>

HARNESS_CASE(parses_a_poll) {
  auto parsed = zarn::cli::parse_cli({"zarn", "poll", "myid"});
  HARNESS_REQUIRE(parsed.ok());
  HARNESS_CHECK(parsed.value().command.has_value());
}
