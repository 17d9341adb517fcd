// Skipping at run time: the case ends as ignored with its reason, in the
// result and in every report format, and is not a failure; a check that
// failed before the skip still fails the case.
#include <sstream>
#include <string>

#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"
#include "zarn/harness/declare.hpp"
#include "zarn/harness/exit_status.hpp"
#include "harness/run/case_runner.hpp"
#include "harness/run/run.hpp"
#include "tests/harness/run_body.hpp"

namespace {

using test_support::run_body;

int g_after_skip = 0;

void skips() { HARNESS_SKIP("no pipes on this system"); }
void passes() {}

constexpr zarn::harness::TestDescriptor kRegistry[] = {
    zarn::harness::test("passes", &passes),
    zarn::harness::test("skips", &skips),
};

// The report of a run of kRegistry in `format`, and its exit status.
std::string report(zarn::harness::OutputFormat format, int& status) {
  zarn::harness::Options options;
  options.format = format;
  options.test_threads = 1;
  std::ostringstream out;
  std::ostringstream err;
  zarn::harness::RunContext context{out, err, [](std::string_view) { return std::optional<std::string>(); }};
  status = zarn::harness::run_with_options(options, kRegistry, context);
  return out.str();
}

}  // namespace

HARNESS_CASE(a_skip_ends_the_case_as_ignored_with_its_reason) {
  g_after_skip = 0;
  zarn::harness::CaseResult result = run_body([] {
    std::string reason = "needs ";
    zarn::harness::skip(reason + "a GPU");
    ++g_after_skip;
  });
  HARNESS_CHECK(result.outcome == zarn::harness::Outcome::Ignored);
  HARNESS_CHECK(result.message == "needs a GPU");
  HARNESS_CHECK(g_after_skip == 0);

  // Not swallowed by a case's own handler for standard exceptions.
  result = run_body([] {
    try {
      HARNESS_SKIP("later");
    } catch (const std::exception&) {
    }
    zarn::harness::fail("the skip was caught");
  });
  HARNESS_CHECK(result.outcome == zarn::harness::Outcome::Ignored);

  // A must-fail case that skips is ignored, not failed for passing.
  result = run_body(&skips, {zarn::harness::MustFail::Mode::Yes, {}});
  HARNESS_CHECK(result.outcome == zarn::harness::Outcome::Ignored);
  HARNESS_CHECK(result.message == "no pipes on this system");
}

HARNESS_CASE(a_check_that_failed_before_the_skip_fails_the_case) {
  zarn::harness::CaseResult result = run_body([] {
    HARNESS_CHECK(1 + 1 == 3);
    HARNESS_SKIP("too late");
  });
  HARNESS_CHECK(result.outcome == zarn::harness::Outcome::Failed);
  HARNESS_CHECK(result.message == "HARNESS_CHECK(1 + 1 == 3) failed: 2 == 3");
}

HARNESS_CASE(every_report_shows_a_skip_as_ignored_with_its_reason) {
  int status = -1;
  std::string pretty = report(zarn::harness::OutputFormat::Pretty, status);
  HARNESS_CHECK(status == zarn::harness::kExitSuccess);
  HARNESS_CHECK_CONTAINS(pretty, "test skips ... ignored, no pipes on this system\n");
  HARNESS_CHECK_CONTAINS(pretty, "test result: ok. 1 passed; 0 failed; 1 ignored;");

  std::string json = report(zarn::harness::OutputFormat::Json, status);
  HARNESS_CHECK(status == zarn::harness::kExitSuccess);
  HARNESS_CHECK_CONTAINS(json, R"({"type":"test","name":"skips","event":"ignored",)");
  HARNESS_CHECK_CONTAINS(json, R"(,"message":"no pipes on this system"})");

  std::string junit = report(zarn::harness::OutputFormat::Junit, status);
  HARNESS_CHECK(status == zarn::harness::kExitSuccess);
  HARNESS_CHECK_CONTAINS(junit, R"(skipped="1")");
  HARNESS_CHECK_CONTAINS(junit, R"(<skipped message="no pipes on this system"/>)");
}
