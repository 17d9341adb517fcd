// The second file of the consumer's macro-declared cases.
#include <zarn/cli/cli.hpp>
#include <zarn/harness/case.hpp>
#include <zarn/harness/check.hpp>

HARNESS_CASE(refuses_an_unknown_command) {
  HARNESS_CHECK(!cli::parse_cli({"zarn", "foobar"}).ok());
}

HARNESS_IGNORED(waits_for_a_reason, "shows how ignored macro cases reach CTest") {
  HARNESS_CHECK(false);
}
