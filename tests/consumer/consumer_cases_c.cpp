// The checks and declarations beyond the plain ones, from an installed
// package: a matcher, a line diff, a statement that must exit, and cases
// generated from values, and a case that skips itself.
#include <cstdlib>
#include <string>
#include <vector>
#include <zarn/harness/case.hpp>
#include <zarn/harness/check.hpp>
#include <zarn/harness/death.hpp>
#include <zarn/harness/skip.hpp>
#include <zarn/harness/matchers.hpp>
#include <zarn/harness/values.hpp>

HARNESS_CASE(matches_the_commands) {
  using namespace zarn::harness::matchers;
  const std::vector<std::string> commands{"poll", "send"};
  HARNESS_CHECK_THAT(commands, all_of(size_is(2), contains("send"), each(not_(is_empty()))));
}

HARNESS_MUST_FAIL(shows_a_line_diff, "first difference at line 2") {
  const std::string got = "one\ntwo\n";
  HARNESS_CHECK(got == "one\nTWO\n");
}

HARNESS_CASE(exits_apart) { HARNESS_CHECK_EXITS(std::exit(4), 4); }

constexpr int kCounts[] = {1, 2};
HARNESS_VALUES(counts, kCounts, n) { HARNESS_CHECK(n > 0); }

HARNESS_CASE(skips_on_this_machine) { HARNESS_SKIP("not on this machine"); }
