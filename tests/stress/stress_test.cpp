// Runs the stress registry as a child, several seeds, eight cases at a time
// (under ThreadSanitizer in the tsan build), and judges each report against
// the plan: every case reported once with its planned outcome, the counts
// equal to the plan's, each case's captured output holding exactly its own
// lines, and the JSON report and the console report telling the same story.
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "zarn/harness/declare.hpp"
#include "zarn/harness/failure.hpp"
#include "zarn/harness/run_harness.hpp"
#include "tests/stress/stress_plan.hpp"
#include "tests/support/child_process.hpp"

namespace {

using nlohmann::json;

// Cases start threads that print: the harness captures their output as the
// case's own.
constexpr bool kThreadOutputCaptured = true;

// The plan mixes seed * 1000003 + index, and an index stays below 2000, so no two seeds share an
// input: seed 1 covers 1000003 to 1002002, seed 2 starts at 2000006.
constexpr std::uint64_t kSeeds[] = {1, 2, 3};

// What the reports must say for one seed. The plans are indexed by case number, and passed plus
// failed equals the number of plans.
struct Truth {
  std::vector<stress::CasePlan> plans;
  std::size_t passed = 0;
  std::size_t failed = 0;
};

Truth truth_for(std::uint64_t seed) {
  Truth truth;
  for (std::size_t i = 0; i < stress::kCases; ++i) {
    // The last argument must agree with STRESS_THREADS_PRINT in run_stress, or the fixture would
    // print helper lines that the plan lacks, or the reverse.
    truth.plans.push_back(stress::plan_for(seed, i, kThreadOutputCaptured));
    // The conditional yields one of the two counters itself, not a copy, so the increment lands in
    // the truth.
    ++(truth.plans.back().fails ? truth.failed : truth.passed);
  }
  return truth;
}

// Runs the fixture once for the seed, with args placed after the thread count, and hands back its
// output only if it ended with the status of a run that has failed cases.
test_support::ChildResult run_stress(std::uint64_t seed, std::vector<std::string> args) {
  test_support::ChildRun run;
  run.program = STRESS_FIXTURE_EXE;
  run.args = {"--test-threads", "8"};
  run.args.insert(run.args.end(), args.begin(), args.end());
  run.env = {{"STRESS_SEED", std::to_string(seed)}, {"HARNESS_UNSTABLE", "1"}};
  // The fixture looks only at whether this variable exists, not at its value.
  if (kThreadOutputCaptured) run.env["STRESS_THREADS_PRINT"] = "1";
  // Inherited names are dropped before env is added, so HARNESS_UNSTABLE above and
  // HARNESS_IN_PROCESS below reach the child although they carry this prefix.
  run.unset_prefixes = {"HARNESS_"};
  // Run again by CTest with every case in worker processes ("0").
  if (const char* in_process = std::getenv("TEST_CHILDREN_IN_PROCESS")) run.env["HARNESS_IN_PROCESS"] = in_process;
  test_support::ChildResult result = run_child(run);
  // Planned failures make 101 the expected status. A crash ends here too, since a child killed by
  // a signal reports 128 plus the signal's number.
  if (result.exit_status != 101) {
    zarn::harness::fail("seed " + std::to_string(seed) + ": exit status " + std::to_string(result.exit_status) +
                  ", expected 101\n--- stderr ---\n" + result.err);
  }
  return result;
}

// The lines a case prints that name a case, in the order printed.
std::vector<std::string> planned_lines(std::size_t index, const stress::CasePlan& plan) {
  const std::string name = stress::case_name(index);
  std::vector<std::string> lines;
  // The three loops follow the order in run_planned, where the helper thread is joined before the
  // error lines are printed. The order matters because judge_json compares the lists element by
  // element.
  for (unsigned i = 0; i < plan.out_lines; ++i) lines.push_back("out " + name + " " + std::to_string(i));
  for (unsigned i = 0; i < plan.thread_lines; ++i) lines.push_back("helper " + name + " " + std::to_string(i));
  for (unsigned i = 0; i < plan.err_lines; ++i) lines.push_back("err " + name + " " + std::to_string(i));
  return lines;
}

// Keeps just the lines with one of the fixture's three prefixes, so that the failure notice and
// other text in the capture do not upset the comparison with planned_lines.
std::vector<std::string> case_lines(const std::string& captured) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < captured.size()) {
    std::size_t end = captured.find('\n', start);
    // A last line without a line break still counts: it runs to the end of the text, and start
    // then passes the size and ends the loop.
    if (end == std::string::npos) end = captured.size();
    std::string line = captured.substr(start, end - start);
    if (line.rfind("out ", 0) == 0 || line.rfind("err ", 0) == 0 || line.rfind("helper ", 0) == 0) {
      lines.push_back(std::move(line));
    }
    start = end + 1;
  }
  return lines;
}

// Outcome per case name, as one report told it.
using Outcomes = std::map<std::string, bool>;  // name -> failed

// Reads the report one JSON object per line, checks each finished case against its plan as it
// comes, and compares the totals at the end. The returned outcomes let the caller notice cases
// that never appeared.
Outcomes judge_json(std::uint64_t seed, const Truth& truth) {
  const std::string what = "seed " + std::to_string(seed) + ", JSON report: ";
  const test_support::ChildResult result = run_stress(seed, {"-Zunstable-options", "--format", "json"});
  Outcomes outcomes;
  json summary;
  std::size_t start = 0;
  while (start < result.out.size()) {
    const std::size_t end = result.out.find('\n', start);
    // Without a further line break, end is npos and the count is huge; substr cuts it to what is
    // left.
    const std::string line = result.out.substr(start, end - start);
    start = end == std::string::npos ? result.out.size() : end + 1;
    // With exceptions turned off, a bad line gives a discarded value, so the failure can quote the
    // line.
    const json event = json::parse(line, nullptr, false);
    if (event.is_discarded()) zarn::harness::fail(what + "a line does not parse: " + line);
    // A later suite event replaces an earlier one, so the totals come from the last.
    if (event.value("type", "") == "suite") summary = event;
    if (event.value("type", "") != "test" || event.value("event", "") == "started") continue;
    const std::string name = event.value("name", "");
    // emplace leaves an existing entry alone and returns false, which reveals a second report of
    // the same case.
    if (!outcomes.emplace(name, event.value("event", "") == "failed").second) {
      zarn::harness::fail(what + name + " reported twice");
    }
    // Drops the five characters of "case_"; "case_0042" leaves "0042", read in base ten as 42.
    const std::size_t index = std::stoul(name.substr(5));
    const std::vector<std::string> expected = planned_lines(index, truth.plans[index]);
    const std::string captured = event.value("stdout", "");
    if (case_lines(captured) != expected) zarn::harness::fail(what + name + " captured other output:\n" + captured);
    // case_lines filters the notice out, so it needs a check of its own.
    if (truth.plans[index].fails && captured.find("planned failure of " + name) == std::string::npos) {
      zarn::harness::fail(what + name + " lacks its failure notice:\n" + captured);
    }
  }
  if (summary.value("passed", std::size_t{0}) != truth.passed || summary.value("failed", std::size_t{0}) != truth.failed) {
    zarn::harness::fail(what + "counts " + summary.dump() + ", planned " + std::to_string(truth.passed) + " passed, " +
                  std::to_string(truth.failed) + " failed");
  }
  return outcomes;
}

// Judges names, outcomes and the summary line, but not captured output, which judge_json compares.
Outcomes judge_console(std::uint64_t seed, const Truth& truth) {
  const std::string what = "seed " + std::to_string(seed) + ", console report: ";
  const test_support::ChildResult result = run_stress(seed, {});
  Outcomes outcomes;
  std::size_t start = 0;
  bool summary_seen = false;
  const std::string summary = "test result: FAILED. " + std::to_string(truth.passed) + " passed; " +
                              std::to_string(truth.failed) + " failed; 0 ignored; 0 measured; 0 filtered out;";
  while (start < result.out.size()) {
    const std::size_t end = result.out.find('\n', start);
    const std::string line = result.out.substr(start, end - start);
    start = end == std::string::npos ? result.out.size() : end + 1;
    // Compared as a prefix, because more text may follow the last semicolon.
    if (line.rfind(summary, 0) == 0) summary_seen = true;
    if (line.rfind("test case_", 0) != 0) continue;
    const std::size_t dots = line.find(" ... ");
    if (dots == std::string::npos) zarn::harness::fail(what + "odd line: " + line);
    // In "test case_0042 ... FAILED" the separator is found at 14, so the name is the 9 characters
    // from 5 and the outcome starts at 19. Any outcome other than FAILED is recorded as not
    // failed.
    const std::string name = line.substr(5, dots - 5);
    if (!outcomes.emplace(name, line.substr(dots + 5) == "FAILED").second) zarn::harness::fail(what + name + " reported twice");
  }
  if (!summary_seen) zarn::harness::fail(what + "no summary line starting with\n" + summary + "\nin\n" + result.out);
  return outcomes;
}

// For each seed the fixture runs twice, once per format. Comparing whole maps catches a missing or
// extra case as well as a wrong outcome.
void reports_match_the_plan_under_load() {
  for (std::uint64_t seed : kSeeds) {
    const Truth truth = truth_for(seed);
    Outcomes planned;
    for (std::size_t i = 0; i < stress::kCases; ++i) planned[stress::case_name(i)] = truth.plans[i].fails;
    const Outcomes from_json = judge_json(seed, truth);
    const Outcomes from_console = judge_console(seed, truth);
    if (from_json != planned) zarn::harness::fail("seed " + std::to_string(seed) + ": JSON outcomes differ from the plan");
    if (from_console != planned) zarn::harness::fail("seed " + std::to_string(seed) + ": console outcomes differ from the plan");
  }
}

constexpr zarn::harness::TestDescriptor tests[] = {
    zarn::harness::test("reports_match_the_plan_under_load", &reports_match_the_plan_under_load),
};

}  // namespace

int main(int argc, char** argv) { return zarn::harness::main(argc, argv, tests); }
