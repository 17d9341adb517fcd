// A statically linked case program: cases start threads (whose output and
// checks belong to them) and run programs, in worker processes and in the
// harness's own process; in workers a crashing case still fails alone.
#include <string>
#include <vector>

#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"
#include "tests/blackbox/blackbox.hpp"

namespace {

std::string run_static(const std::vector<std::string>& cases, const std::string& in_process, int status) {
  test_support::ChildRun run;
  run.program = STATIC_FIXTURE_EXE;
  run.args = {"--test-threads", "1", "--show-output", "--exact"};
  run.args.insert(run.args.end(), cases.begin(), cases.end());
  run.env = {{"HARNESS_IN_PROCESS", in_process}};
  run.unset_prefixes = {"HARNESS_", "TEST_TOTAL_SHARDS", "TEST_SHARD_", "XML_OUTPUT_FILE", "TESTBRIDGE_"};
  test_support::ChildResult result = test_support::run_child(run);
  blackbox::expect_status(result, status, "static program, in process: " + in_process);
  return result.out;
}

}  // namespace

HARNESS_CASE(a_static_program_runs_in_both_places) {
  // In the harness's own process, what a thread of a case prints through
  // std::cout is the case's, and its failed checks too.
  for (const char* in_process : {"0", "1"}) {
    const std::string out =
        run_static({"a_passes_and_prints", "m_checks_in_a_thread", "m_requires_in_a_thread"}, in_process, 101);
    const std::string what = std::string("in process: ") + in_process;
    blackbox::expect_contains(out, "test a_passes_and_prints ... ok\n", what);
    blackbox::expect_contains(out, "test m_checks_in_a_thread ... FAILED\n", what);
    blackbox::expect_contains(out, "HARNESS_CHECK(answer == 42) failed: 41 == 42\n", what);
    blackbox::expect_contains(out, "HARNESS_REQUIRE(1 + 1 == 3) failed: 2 == 3\n", what);
    blackbox::expect_contains(out, "test result: FAILED. 1 passed; 2 failed;", what);
  }
  // In workers, everything a case writes is its own, and a crash fails alone.
  const std::string out = run_static({"c_prints_every_way", "m_segfaults"}, "0", 101);
  blackbox::expect_contains(out, "---- c_prints_every_way stdout ----\nc: cout\nc: printf\nc: puts\nc: write\n"
                                 "c: cerr\nc: stderr\nc: thread\nc: child process\nc: no line end\n",
                            "workers");
  blackbox::expect_contains(out, "error: test 'm_segfaults' ended its process with signal SIGSEGV\n", "workers");
  blackbox::expect_contains(out, "test result: FAILED. 1 passed; 1 failed;", "workers");
}
