// Sections: which paths a body takes and in what order, that set-up before
// the sections is fresh for each, that a failure names its path without
// keeping the other paths from running, and how a skip or an unexpected
// exception in a section ends up in the case's result.
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"
#include "harness/run/case_runner.hpp"
#include "tests/harness/run_body.hpp"

namespace {

using test_support::run_body;

std::string g_trace;

}  // namespace

HARNESS_CASE(each_leaf_path_runs_once_from_the_top) {
  struct Row {
    zarn::harness::TestFn body;
    const char* trace;
  };
  const Row rows[] = {
      {[] { g_trace += "[]"; }, "[]"},
      {[] {
         g_trace += '[';
         HARNESS_SECTION("a") {
           g_trace += 'a';
           HARNESS_SECTION("x") { g_trace += 'x'; }
           HARNESS_SECTION("y") { g_trace += 'y'; }
           g_trace += '.';
         }
         HARNESS_SECTION("b") { g_trace += 'b'; }
         g_trace += ']';
       },
       "[ax.][ay.][b]"},
      // Sections met in a loop are one section per name and place.
      {[] {
         g_trace += '[';
         for (int i = 0; i < 2; ++i) {
           HARNESS_SECTION("loop") { g_trace += std::to_string(i); }
         }
         HARNESS_SECTION("after") { g_trace += 'z'; }
         g_trace += ']';
       },
       "[0][z]"},
      // Two sections of one name at different places are two paths.
      {[] {
         HARNESS_SECTION("same") { g_trace += '1'; }
         HARNESS_SECTION("same") { g_trace += '2'; }
       },
       "12"},
  };
  for (const Row& row : rows) {
    g_trace.clear();
    zarn::harness::CaseResult result = run_body(row.body);
    HARNESS_CHECK(result.outcome == zarn::harness::Outcome::Passed);
    HARNESS_CHECK(g_trace == row.trace);
  }
}

HARNESS_CASE(set_up_before_the_sections_is_fresh_for_each_path) {
  zarn::harness::CaseResult result = run_body([] {
    std::vector<int> values{1, 2};
    HARNESS_SECTION("push") {
      values.push_back(3);
      HARNESS_CHECK(values.size() == 3u);
    }
    HARNESS_SECTION("pop") {
      values.pop_back();
      HARNESS_CHECK(values.size() == 1u);
    }
  });
  HARNESS_CHECK(result.outcome == zarn::harness::Outcome::Passed);
  HARNESS_CHECK(result.message == "");
}

HARNESS_CASE(a_failure_names_its_path_and_the_other_paths_still_run) {
  g_trace.clear();
  zarn::harness::CaseResult result = run_body([] {
    HARNESS_SECTION("outer") {
      HARNESS_SECTION("inner") {
        g_trace += 'i';
        HARNESS_REQUIRE(1 == 2);
        g_trace += '!';
      }
      HARNESS_SECTION("next") {
        g_trace += 'n';
        HARNESS_INFO("note");
        HARNESS_CHECK(3 == 4);
      }
    }
    HARNESS_SECTION("last") { g_trace += 'l'; }
  });
  HARNESS_CHECK(g_trace == "inl");
  HARNESS_CHECK(result.outcome == zarn::harness::Outcome::Failed);
  HARNESS_CHECK(result.message ==
                "HARNESS_CHECK(3 == 4) failed: 3 == 4\n  section: outer/next\n  info: note\n"
                "HARNESS_REQUIRE(1 == 2) failed: 1 == 2\n  section: outer/inner");

  // An exception that is no failure is only caught once the sections are
  // left; it still names the path it came out of.
  std::string message = run_body([] {
                          HARNESS_SECTION("fine") {}
                          HARNESS_SECTION("broken") {
                            HARNESS_SECTION("deep") { throw std::runtime_error("disk full"); }
                          }
                        }).message;
  HARNESS_CHECK(message ==
                "the case raised an unexpected exception: disk full\n  section: broken/deep");
}

HARNESS_CASE(a_skip_in_one_path_ignores_the_case_unless_another_path_failed) {
  g_trace.clear();
  zarn::harness::CaseResult skipped = run_body([] {
    HARNESS_SECTION("network") {
      g_trace += 'n';
      HARNESS_SKIP("no network here");
    }
    HARNESS_SECTION("disk") { g_trace += 'd'; }
  });
  HARNESS_CHECK(g_trace == "nd");
  HARNESS_CHECK(skipped.outcome == zarn::harness::Outcome::Ignored);
  HARNESS_CHECK(skipped.message == "no network here");

  zarn::harness::CaseResult failed = run_body([] {
    HARNESS_SECTION("network") { HARNESS_SKIP("no network here"); }
    HARNESS_SECTION("disk") { HARNESS_CHECK(false); }
  });
  HARNESS_CHECK(failed.outcome == zarn::harness::Outcome::Failed);
  HARNESS_CHECK(failed.message == "HARNESS_CHECK(false) failed: false\n  section: disk");
}

HARNESS_CASE(off_the_case_thread_every_section_is_entered) {
  std::string trace;
  std::thread other([&] {
    HARNESS_SECTION("a") { trace += 'a'; }
    HARNESS_SECTION("b") { trace += 'b'; }
  });
  other.join();
  HARNESS_CHECK(trace == "ab");
}
