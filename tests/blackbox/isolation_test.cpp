// Cases cannot disturb each other or the report: stream state left behind by a
// case, output of threads a case starts, the order of a registry declared out
// of order, and a case whose thread the system refuses.
#include <string>
#include <vector>

#include "zarn/harness/case.hpp"
#include "zarn/harness/failure.hpp"
#include "tests/blackbox/blackbox.hpp"

namespace {

using blackbox::Program;

test_support::ChildResult run_isolation(std::vector<std::string> args,
                                        std::map<std::string, std::string> env = {}) {
  return blackbox::run({Program::Isolation, std::move(args), std::move(env)});
}

void expect_absent(std::string_view text, std::string_view part, std::string_view what) {
  if (text.find(part) == std::string_view::npos) return;
  zarn::harness::fail(std::string(what) + ": did not expect to find\n  " + std::string(part) +
                "\nin\n" + std::string(text));
}

}  // namespace

// Each case starts with fresh formatting and error state on std::cout and
// std::cerr, and the report is written through a stream no case can touch:
// hex, fill, width, precision, a grouping locale and bad bits stay behind.
HARNESS_CASE(stream_state_does_not_leak) {
  test_support::ChildResult result =
      run_isolation({"--test-threads", "1", "--show-output", "stream_"});
  blackbox::expect_status(result, 0, "stream cases");
  std::string out = blackbox::mask_times(result.out);
  blackbox::expect_contains(out, "---- stream_c_prints_after stdout ----\n12 3.14159 1234567\nerr 255\n",
                            "a later case prints in the default format");
  blackbox::expect_contains(out,
                            "\ntest result: ok. 3 passed; 0 failed; 0 ignored; 0 measured; "
                            "12 filtered out; finished in <T>s\n",
                            "the summary is unaffected");
}

// Output of threads that a case starts belongs to that case: a std::thread, a
// raw pthread, a pool the case makes and a thread started by a pool worker.
HARNESS_CASE(output_of_threads_a_case_starts_is_captured) {
  const char* helper_texts[] = {"from a std::thread helper\n", "from a raw pthread helper\n",
                                "pool job one\n", "pool job two, nested\n"};
  for (const char* workers : {"1", "3"}) {
    test_support::ChildResult hidden = run_isolation({"--test-threads", workers, "threads_"});
    blackbox::expect_status(hidden, 0, "thread cases");
    for (const char* text : helper_texts) {
      expect_absent(hidden.out, text, "passing cases' helper output stays captured");
      expect_absent(hidden.err, text, "passing cases' helper output stays captured");
    }
    test_support::ChildResult shown =
        run_isolation({"--test-threads", workers, "--show-output", "threads_"});
    std::string out = shown.out;
    blackbox::expect_contains(out, "---- threads_std_thread_prints stdout ----\nfrom a std::thread helper\n",
                              "std::thread");
    blackbox::expect_contains(out, "---- threads_pthread_prints stdout ----\nfrom a raw pthread helper\n",
                              "pthread_create");
    blackbox::expect_contains(out, "pool job one\n", "pool");
    blackbox::expect_contains(out, "pool job two, nested\n", "pool");
    std::size_t pool = out.find("---- threads_pool_prints stdout ----\n");
    if (pool == std::string::npos || out.find("pool job one\n") < pool ||
        out.find("pool job two, nested\n") < pool) {
      zarn::harness::fail("the pool's output is not under its case:\n" + out);
    }
  }
}

// Cases that together print more than a worker process keeps in its output
// file at once, one or two at a time: each section holds its own output,
// whole, however far the workers run ahead of the report.
HARNESS_CASE(long_outputs_stay_whole) {
  for (const char* workers : {"1", "2"}) {
    test_support::ChildResult result =
        run_isolation({"--test-threads", workers, "--show-output", "bulk_"});
    blackbox::expect_status(result, 0, "bulk cases");
    for (int n = 0; n < 6; ++n) {
      std::string section = "---- bulk_" + std::to_string(n) + " stdout ----\n";
      for (int line = 0; line < 20000; ++line) {
        section += "bulk " + std::to_string(n) + " line " + std::to_string(line) + '\n';
      }
      section += "\n";
      if (result.out.find(section) == std::string::npos) {
        zarn::harness::fail(std::string("with ") + workers + " at once, bulk_" + std::to_string(n) +
                      "'s section is not its whole output");
      }
    }
  }
}

// Cases run and list in name order whatever the declaration order.
HARNESS_CASE(cases_are_sorted_by_name) {
  test_support::ChildResult result = run_isolation({"--list"});
  blackbox::expect_status(result, 0, "listing");
  std::vector<std::string> lines = blackbox::lines_of(result.out);
  const std::vector<std::string> expected = {
      "bulk_0: test",
      "bulk_1: test",
      "bulk_2: test",
      "bulk_3: test",
      "bulk_4: test",
      "bulk_5: test",
      "sort_a: test",
      "sort_b: test",
      "sort_c: test",
      "stream_a_sets_formatting: test",
      "stream_b_sets_error_state: test",
      "stream_c_prints_after: test",
      "threads_pool_prints: test",
      "threads_pthread_prints: test",
      "threads_std_thread_prints: test",
  };
  if (lines.size() < expected.size() ||
      !std::equal(expected.begin(), expected.end(), lines.begin())) {
    zarn::harness::fail("listing is not in name order:\n" + result.out);
  }
}

// A case whose thread the system refuses was never started: no half-written
// "test NAME ... " line comes before the failure.
HARNESS_CASE(refused_thread_leaves_no_started_line) {
  test_support::ChildResult result = run_isolation(
      {"--test-threads", "1", "--exact", "sort_a"}, {{"HARNESS_MIN_STACK", "1000000000000000"}});
  blackbox::expect_status(result, 101, "refused thread");
  blackbox::expect_contains(result.err, "failed to spawn thread to run test: ", "refused thread");
  expect_absent(result.out, "test sort_a", "refused thread");
}

// The stack-size setting is read once, with the command line: a bad value
// stops the run before any case, like every other bad setting.
HARNESS_CASE(bad_stack_size_setting_is_refused) {
  test_support::ChildResult result = run_isolation({}, {{"HARNESS_MIN_STACK", "big"}});
  blackbox::expect_status(result, 101, "bad stack size");
  blackbox::expect_contains(result.err, "HARNESS_MIN_STACK is `big`, should be a number of bytes.",
                            "bad stack size");
  expect_absent(result.out, "running", "bad stack size");
}
