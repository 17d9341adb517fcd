// The JSON report: exact lines for plain events, and for a run with every outcome
// and hostile output each line must be one object a real JSON parser reads back.
#include <nlohmann/json.hpp>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"
#include "zarn/harness/failure.hpp"
#include "harness/report/json_reporter.hpp"
#include "tests/harness/report/report_fixture.hpp"

namespace {

using namespace std::chrono_literals;
using zarn::harness::Outcome;
using nlohmann::json;
namespace fx = report_fixture;

// The member `key` of a parsed event as T; fails (rather than throwing) when it is
// missing or of another type, so that a faulty line reads as a failed check.
template <class T>
T member(const json& event, const char* key) {
  // Asked first because at() throws a json::exception for a missing key too, which the handler
  // below would report as a wrong type. Both failure paths rely on fail() not returning, as no
  // value is returned after them.
  if (!event.contains(key)) zarn::harness::fail(std::string("missing \"") + key + "\" in " + event.dump());
  try {
    return event.at(key).get<T>();
  } catch (const json::exception& error) {
    zarn::harness::fail(std::string("\"") + key + "\" has the wrong type in " + event.dump() + ": " + error.what());
  }
}

// Each line of `text` parsed; fails at once when a line is no JSON.
std::vector<json> parsed_lines(const std::string& text) {
  // Every line ends.
  HARNESS_REQUIRE(!text.empty());
  // back() is undefined on an empty string, so the check above has to stop the case first. The
  // line break is checked here because getline reads a last line the same way with or without one.
  HARNESS_REQUIRE(text.back() == '\n');
  std::vector<json> lines;
  std::istringstream in(text);
  // An empty line is not skipped: it reaches the parser, which rejects empty input, so a stray
  // blank line fails the case.
  for (std::string line; std::getline(in, line);) {
    try {
      lines.push_back(json::parse(line));
    } catch (const json::exception& error) {
      zarn::harness::fail(std::string("not JSON: ") + error.what() + "\n  line: " + line);
    }
    // One object per line.
    HARNESS_CAPTURE(line);
    // The parser also accepts a bare number, string or array, so parsing alone does not prove that
    // the line is an object.
    HARNESS_CHECK(lines.back().is_object());
  }
  return lines;
}

}  // namespace

HARNESS_CASE(json_reporter_plain_run_exactly) {
  std::ostringstream out;
  zarn::harness::JsonReporter report(out);
  // The two arguments come back as test_count and shuffle_seed in the first line.
  report.run_started(3, 42);
  report.case_started(fx::kPasses);
  report.case_finished(fx::result(fx::kPasses, Outcome::Passed));
  report.case_started(fx::kFails);
  // Writes nothing: the expected text goes straight from the started line of fails_loudly to its
  // failed line.
  report.case_still_running(fx::kFails, 60);
  report.case_finished(fx::result(fx::kFails, Outcome::Failed, "boom", "out\n", 250ms));
  // This case finishes without having been started, and the reporter adds no started line for it.
  report.case_finished(fx::result(fx::kIgnored, Outcome::Ignored));
  zarn::harness::RunCounts counts;
  counts.passed = 1;
  counts.failed = 1;
  counts.ignored = 1;
  counts.filtered_out = 4;
  counts.elapsed = 1500ms;
  // The results are left empty, so the closing line can take its numbers only from the counts.
  report.run_finished(counts, {});
  // Comparing text also pins the order of the keys, which a parser would not show. In a raw string
  // the \n and \" are two characters each, just as JSON escapes them. Times are in seconds: 250 ms
  // is 0.25 and 1500 ms is 1.5.
  HARNESS_CHECK(out.str() == R"({"type":"suite","event":"started","test_count":3,"shuffle_seed":42}
{"type":"test","event":"started","name":"plain::passes"}
{"type":"test","name":"plain::passes","event":"ok"}
{"type":"test","event":"started","name":"fails_loudly"}
{"type":"test","name":"fails_loudly","event":"failed","exec_time":0.25,"stdout":"out\n","message":"boom"}
{"type":"test","name":"skipped \"for now\"","event":"ignored","message":"needs <network> & \"time\""}
{"type":"suite","event":"failed","passed":1,"failed":1,"ignored":1,"measured":0,"filtered_out":4,"exec_time":1.5}
)");
}

HARNESS_CASE(json_reporter_suite_event_follows_failures) {
  // Both values are spelled as std::size_t so that the braced list has one element type, the one
  // the counts take.
  for (const std::size_t failed : {std::size_t{0}, std::size_t{2}}) {
    std::ostringstream out;
    zarn::harness::JsonReporter report(out);
    report.run_started(0, std::nullopt);
    zarn::harness::RunCounts counts;
    counts.failed = failed;
    report.run_finished(counts, {});
    // Such a run writes exactly the two suite lines of interest, read back in order.
    std::istringstream lines(out.str());
    std::string started, finished;
    std::getline(lines, started);
    std::getline(lines, finished);
    // No shuffle seed.
    HARNESS_CHECK(started == R"({"type":"suite","event":"started","test_count":0})");
    HARNESS_CAPTURE(failed);
    // Only the event word is looked up, as the case above already fixes the full closing line.
    HARNESS_CHECK(member<std::string>(json::parse(finished), "event") == (failed == 0 ? "ok" : "failed"));
  }
}

HARNESS_CASE(json_reporter_hazardous_run_reads_back) {
  const std::vector<zarn::harness::CaseResult> results = fx::hazardous_run();
  std::ostringstream out;
  zarn::harness::JsonReporter report(out);
  report.run_started(results.size(), std::nullopt);
  for (const zarn::harness::CaseResult& result : results) {
    report.case_started(*result.test);
    report.case_finished(result);
  }
  report.run_finished(fx::hazardous_counts(), results);

  const std::vector<json> lines = parsed_lines(out.str());
  HARNESS_REQUIRE(lines.size() == 2 + 2 * results.size());
  HARNESS_CHECK(member<std::size_t>(lines.front(), "test_count") == results.size());
  // No seed without shuffling.
  HARNESS_CHECK(!lines.front().contains("shuffle_seed"));
  for (std::size_t i = 0; i < results.size(); ++i) {
    const json& started = lines[1 + 2 * i];
    HARNESS_CAPTURE(i);
    HARNESS_CHECK(member<std::string>(started, "event") == "started");
    // Compared after parsing, so a name with quotes in it must come back unescaped.
    HARNESS_CHECK(member<std::string>(started, "name") == results[i].test->name);
  }

  const json& passed = lines[2];
  HARNESS_CHECK(member<std::string>(passed, "event") == "ok");
  // 1.5 ms in seconds; the value must not be rounded to whole milliseconds.
  HARNESS_CHECK(member<double>(passed, "exec_time") == 0.0015);
  HARNESS_CHECK(member<std::string>(passed, "stdout") == "printed\n");

  const json& failed = lines[4];
  HARNESS_CHECK(member<std::string>(failed, "event") == "failed");
  // The fixture holds the text as a JSON reader should see it, which is kept apart from
  // as_xml_reads_it, used for the XML report.
  HARNESS_CHECK(member<std::string>(failed, "stdout") == fx::hazard().as_json_reads_it);
  // The three bytes are U+FFFD, the replacement character, in UTF-8.
  HARNESS_CHECK(member<std::string>(failed, "message") == "left \"1\" != right \xEF\xBF\xBD\n");

  const json& ignored = lines[6];
  HARNESS_CHECK(member<std::string>(ignored, "event") == "ignored");
  HARNESS_CHECK(member<std::string>(ignored, "name") == "skipped \"for now\"");
  HARNESS_CHECK(member<std::string>(ignored, "message") == "needs <network> & \"time\"");
  // Nothing unknown: no time, no output.
  {
    HARNESS_INFO(ignored.dump());
    HARNESS_CHECK(!ignored.contains("exec_time"));
    HARNESS_CHECK(!ignored.contains("stdout"));
  }

  const json& timeout = lines[8];
  // A time-limit failure has an event word of its own here, yet the closing line counts it among
  // the failed.
  HARNESS_CHECK(member<std::string>(timeout, "event") == "timeout");
  HARNESS_CHECK(member<double>(timeout, "exec_time") == 3.0);

  // The must-fail case's note.
  HARNESS_CHECK(member<std::string>(lines[10], "message") == "test did not fail as expected");

  // A benchmark's finish line differs in its type and carries median and deviation.
  const json& bench = lines[12];
  HARNESS_CHECK(member<std::string>(bench, "type") == "bench");
  HARNESS_CHECK(member<std::uint64_t>(bench, "median") == 1234u);
  HARNESS_CHECK(member<std::uint64_t>(bench, "deviation") == 56u);

  // The 3 failed are the ordinary failure, the timeout and the must-fail case.
  const json expected_suite = {{"type", "suite"}, {"event", "failed"},      {"passed", 1},
                               {"failed", 3},     {"ignored", 1},          {"measured", 1},
                               {"filtered_out", 7}, {"exec_time", 2.5}};
  // This json type keeps its keys sorted, so the order in which they were written does not matter
  // here. Comparing the dumps still catches an extra or missing key, and it tells 1 from 1.0,
  // which == on the values would treat as equal.
  HARNESS_CHECK(lines.back().dump() == expected_suite.dump());
}

HARNESS_CASE(json_reporter_listing_exactly) {
  std::ostringstream out;
  zarn::harness::JsonReporter report(out);
  report.list_started();
  report.list_case(fx::kPasses);
  report.list_case(fx::kIgnored);
  report.list_case(fx::kBench);
  // The total is 2 tests plus 1 benchmark; the ignored case is already one of the 2 tests and is
  // not added again.
  report.list_finished(2, 1, 1);
  // The ignore_message key is present even when empty. In these lines end_col is start_col plus
  // the length of the unescaped name: plain::passes has 13 characters, and 5 + 13 gives 18.
  HARNESS_CHECK(out.str() == R"({"type":"suite","event":"discovery"}
{"type":"test","event":"discovered","name":"plain::passes","ignore":false,"ignore_message":"","source_path":"tests/plain.cpp","start_line":10,"start_col":5,"end_line":10,"end_col":18}
{"type":"test","event":"discovered","name":"skipped \"for now\"","ignore":true,"ignore_message":"needs <network> & \"time\"","source_path":"tests/plain.cpp","start_line":12,"start_col":5,"end_line":12,"end_col":22}
{"type":"bench","event":"discovered","name":"bench_sum","ignore":false,"ignore_message":"","source_path":"bench/sum.cpp","start_line":3,"start_col":1,"end_line":3,"end_col":10}
{"type":"suite","event":"completed","tests":2,"benchmarks":1,"total":3,"ignored":1}
)");
}
