// The second file of the consumer's macro-declared cases.
#include <zarn/cli/cli.hpp>
#include <zarn/harness/case.hpp>
#include <zarn/harness/check.hpp>

HARNESS_CASE(refuses_an_unknown_command) {
  HARNESS_CHECK(!zarn::cli::parse_cli({"zarn", "foobar"}).ok());
}

HARNESS_IGNORED(waits_for_a_reason, "shows how ignored macro cases reach CTest") {
  HARNESS_CHECK(false);
}

// The newer macros from an installed package: a typed case, context lines,
// sections and the REQUIRE forms of the special checks.
HARNESS_TYPED_CASE(counts_in_any_type, T, int, long) {
  T count = 3;
  HARNESS_CAPTURE(count);
  HARNESS_REQUIRE_NEAR(count, T{4}, T{1});
}

HARNESS_CASE(parses_each_command_in_its_own_section) {
  HARNESS_SECTION("poll") {
    HARNESS_INFO("command " << "poll");
    HARNESS_CHECK(zarn::cli::parse_cli({"zarn", "poll", "myid"}).ok());
  }
  HARNESS_SECTION("unknown") { HARNESS_REQUIRE_NOTHROW(zarn::cli::parse_cli({"zarn", "foobar"})); }
}
