// The JSON report: exact lines for plain events, and for a run with every outcome
// and hostile output each line must be one object a real JSON parser reads back.
#include <nlohmann/json.hpp>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "harness/check.hpp"
#include "harness/declare.hpp"
#include "harness/report/json_reporter.hpp"
#include "harness/run_harness.hpp"
#include "tests/harness/report/report_fixture.hpp"

namespace {

using namespace std::chrono_literals;
using harness::check;
using harness::check_eq;
using harness::Outcome;
using nlohmann::json;
namespace fx = report_fixture;

// The member `key` of a parsed event as T; fails (rather than throwing) when it is
// missing or of another type, so that a faulty line reads as a failed check.
template <class T>
T member(const json& event, const char* key) {
  if (!event.contains(key)) harness::fail(std::string("missing \"") + key + "\" in " + event.dump());
  try {
    return event.at(key).get<T>();
  } catch (const json::exception& error) {
    harness::fail(std::string("\"") + key + "\" has the wrong type in " + event.dump() + ": " + error.what());
  }
}

void plain_run_exactly() {
  std::ostringstream out;
  harness::JsonReporter report(out);
  report.run_started(3, 42);
  report.case_started(fx::kPasses);
  report.case_finished(fx::result(fx::kPasses, Outcome::Passed));
  report.case_started(fx::kFails);
  report.case_still_running(fx::kFails, 60);
  report.case_finished(fx::result(fx::kFails, Outcome::Failed, "boom", "out\n", 250ms));
  report.case_finished(fx::result(fx::kIgnored, Outcome::Ignored));
  harness::RunCounts counts;
  counts.passed = 1;
  counts.failed = 1;
  counts.ignored = 1;
  counts.filtered_out = 4;
  counts.elapsed = 1500ms;
  report.run_finished(counts, {});
  check_eq(out.str(), R"({"type":"suite","event":"started","test_count":3,"shuffle_seed":42}
{"type":"test","event":"started","name":"plain::passes"}
{"type":"test","name":"plain::passes","event":"ok"}
{"type":"test","event":"started","name":"fails_loudly"}
{"type":"test","name":"fails_loudly","event":"failed","exec_time":0.25,"stdout":"out\n","message":"boom"}
{"type":"test","name":"skipped \"for now\"","event":"ignored","message":"needs <network> & \"time\""}
{"type":"suite","event":"failed","passed":1,"failed":1,"ignored":1,"measured":0,"filtered_out":4,"exec_time":1.5}
)");
}

void suite_event_follows_failures() {
  for (const std::size_t failed : {std::size_t{0}, std::size_t{2}}) {
    std::ostringstream out;
    harness::JsonReporter report(out);
    report.run_started(0, std::nullopt);
    harness::RunCounts counts;
    counts.failed = failed;
    report.run_finished(counts, {});
    std::istringstream lines(out.str());
    std::string started, finished;
    std::getline(lines, started);
    std::getline(lines, finished);
    check_eq(started, R"({"type":"suite","event":"started","test_count":0})", "no shuffle seed");
    check_eq(member<std::string>(json::parse(finished), "event"), failed == 0 ? "ok" : "failed",
             "failed = " + std::to_string(failed));
  }
}

std::vector<json> parsed_lines(const std::string& text) {
  check(!text.empty() && text.back() == '\n', "every line ends", text);
  std::vector<json> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    try {
      lines.push_back(json::parse(line));
    } catch (const json::exception& error) {
      harness::fail(std::string("not JSON: ") + error.what() + "\n  line: " + line);
    }
    check(lines.back().is_object(), "one object per line", line);
  }
  return lines;
}

void hazardous_run_reads_back() {
  const std::vector<harness::CaseResult> results = fx::hazardous_run();
  std::ostringstream out;
  harness::JsonReporter report(out);
  report.run_started(results.size(), std::nullopt);
  for (const harness::CaseResult& result : results) {
    report.case_started(*result.test);
    report.case_finished(result);
  }
  report.run_finished(fx::hazardous_counts(), results);

  const std::vector<json> lines = parsed_lines(out.str());
  check_eq(lines.size(), 2 + 2 * results.size(), "line count");
  check_eq(member<std::size_t>(lines.front(), "test_count"), results.size(), "test_count");
  check(!lines.front().contains("shuffle_seed"), "no seed without shuffling");
  for (std::size_t i = 0; i < results.size(); ++i) {
  check_eq(member<std::string>(lines[1 + 2 * i], "event"), "started", "started line");
  check_eq(member<std::string>(lines[1 + 2 * i], "name"), std::string(results[i].test->name), "started name");
  }

  const json& passed = lines[2];
  check_eq(member<std::string>(passed, "event"), "ok", "passed event");
  check_eq(member<double>(passed, "exec_time"), 0.0015, "passed exec_time");
  check_eq(member<std::string>(passed, "stdout"), "printed\n", "passed stdout");

  const json& failed = lines[4];
  check_eq(member<std::string>(failed, "event"), "failed", "failed event");
  check_eq(member<std::string>(failed, "stdout"), fx::hazard().as_json_reads_it, "hazardous stdout");
  check_eq(member<std::string>(failed, "message"), "left \"1\" != right \xEF\xBF\xBD\n", "failure message");

  const json& ignored = lines[6];
  check_eq(member<std::string>(ignored, "event"), "ignored", "ignored event");
  check_eq(member<std::string>(ignored, "name"), "skipped \"for now\"", "ignored name");
  check_eq(member<std::string>(ignored, "message"), "needs <network> & \"time\"", "ignore message");
  check(!ignored.contains("exec_time") && !ignored.contains("stdout"), "nothing unknown", ignored.dump());

  const json& timeout = lines[8];
  check_eq(member<std::string>(timeout, "event"), "timeout", "time-limit event");
  check_eq(member<double>(timeout, "exec_time"), 3.0, "time-limit exec_time");

  check_eq(member<std::string>(lines[10], "message"), "test did not fail as expected", "must-fail note");

  const json& bench = lines[12];
  check_eq(member<std::string>(bench, "type"), "bench", "bench type");
  check_eq(member<std::uint64_t>(bench, "median"), std::uint64_t{1234}, "median");
  check_eq(member<std::uint64_t>(bench, "deviation"), std::uint64_t{56}, "deviation");

  const json expected_suite = {{"type", "suite"}, {"event", "failed"},      {"passed", 1},
                               {"failed", 3},     {"ignored", 1},          {"measured", 1},
                               {"filtered_out", 7}, {"exec_time", 2.5}};
  check_eq(lines.back().dump(), expected_suite.dump(), "suite line");
}

void listing_exactly() {
  std::ostringstream out;
  harness::JsonReporter report(out);
  report.list_started();
  report.list_case(fx::kPasses);
  report.list_case(fx::kIgnored);
  report.list_case(fx::kBench);
  report.list_finished(2, 1, 1);
  check_eq(out.str(), R"({"type":"suite","event":"discovery"}
{"type":"test","event":"discovered","name":"plain::passes","ignore":false,"ignore_message":"","source_path":"tests/plain.cpp","start_line":10,"start_col":5,"end_line":10,"end_col":18}
{"type":"test","event":"discovered","name":"skipped \"for now\"","ignore":true,"ignore_message":"needs <network> & \"time\"","source_path":"tests/plain.cpp","start_line":12,"start_col":5,"end_line":12,"end_col":9}
{"type":"bench","event":"discovered","name":"bench_sum","ignore":false,"ignore_message":"","source_path":"bench/sum.cpp","start_line":3,"start_col":1,"end_line":3,"end_col":10}
{"type":"suite","event":"completed","tests":2,"benchmarks":1,"total":3,"ignored":1}
)");
}

constexpr harness::TestDescriptor tests[] = {
    harness::test("json_reporter_plain_run_exactly", &plain_run_exactly),
    harness::test("json_reporter_suite_event_follows_failures", &suite_event_follows_failures),
    harness::test("json_reporter_hazardous_run_reads_back", &hazardous_run_reads_back),
    harness::test("json_reporter_listing_exactly", &listing_exactly),
};

}  // namespace

int main(int argc, char** argv) { return harness::main(argc, argv, tests); }
