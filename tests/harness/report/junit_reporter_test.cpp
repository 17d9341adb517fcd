// The JUnit report: the exact document for a plain run, and for a run with every
// outcome and hostile output a document a real XML parser accepts, holding the
// counts, the cases and the captured text.
#include <chrono>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "harness/check.hpp"
#include "harness/declare.hpp"
#include "harness/report/junit_reporter.hpp"
#include "harness/run_harness.hpp"
#include "tests/harness/report/report_fixture.hpp"
#include "tests/harness/report/markup/xml_dom.hpp"

namespace {

using namespace std::chrono_literals;
using harness::check;
using harness::check_eq;
using harness::Outcome;
using test_support::XmlNode;
namespace fx = report_fixture;

// Sends a whole run's events, as the harness would, and returns the document.
std::string report_of(const std::vector<harness::CaseResult>& results, const harness::RunCounts& counts) {
  std::ostringstream out;
  harness::JunitReporter report(out);
  report.run_started(results.size(), std::nullopt);
  for (const harness::CaseResult& result : results) {
    report.case_started(*result.test);
    report.case_finished(result);
  }
  check_eq(out.str(), "", "nothing is written before the run ends");
  report.run_finished(counts, results);
  return out.str();
}

void plain_run_exactly() {
  const std::vector<harness::CaseResult> results = {
      fx::result(fx::kPasses, Outcome::Passed, {}, {}, 1250ms),
      fx::result(fx::kFails, Outcome::Failed, "boom", "out & <err>\n", 2ms),
      fx::result(fx::kIgnored, Outcome::Ignored),
  };
  harness::RunCounts counts;
  counts.passed = 1;
  counts.failed = 1;
  counts.ignored = 1;
  check_eq(report_of(results, counts),
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           R"(<testsuites><testsuite name="test" package="test" id="0" errors="0" failures="1" tests="3" skipped="1">)"
           R"(<testcase classname="plain" name="passes" time="1.250"/>)"
           R"(<testcase classname="test" name="fails_loudly" time="0.002">)"
           R"(<failure type="assert" message="boom">out &amp; &lt;err&gt;)" "\n</failure></testcase>"
           R"(<testcase classname="test" name="skipped &quot;for now&quot;" time="0.000">)"
           R"(<skipped message="needs &lt;network&gt; &amp; &quot;time&quot;"/></testcase>)"
           R"(<system-out/><system-err/></testsuite></testsuites>)" "\n");
}

XmlNode parse(const std::string& document) {
  auto parsed = test_support::parse_xml(document);
  if (auto* error = std::get_if<std::string>(&parsed)) {
    harness::fail("not well-formed: " + *error + "\n  document: " + document);
  }
  return std::get<XmlNode>(std::move(parsed));
}

const XmlNode& only(const XmlNode& parent, std::string_view name) {
  const std::vector<const XmlNode*> found = parent.all(name);
  check_eq(found.size(), std::size_t{1}, "one <" + std::string(name) + "> in <" + parent.name + ">");
  return *found.front();
}

void hazardous_run_reads_back() {
  const std::vector<harness::CaseResult> results = fx::hazardous_run();
  const XmlNode root = parse(report_of(results, fx::hazardous_counts()));
  check_eq(root.name, "testsuites", "root");
  const XmlNode& suite = only(root, "testsuite");
  for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"errors", "0"}, {"failures", "3"}, {"tests", "6"}, {"skipped", "1"}}) {
    check_eq(suite.attribute(name), value, name);
  }
  only(suite, "system-out");
  only(suite, "system-err");

  const std::vector<const XmlNode*> cases = suite.all("testcase");
  check_eq(cases.size(), results.size(), "one testcase per result");
  struct Expected {
    std::string classname, name, time;
  };
  const Expected expected[] = {
      {"plain", "passes", "0.002"},       {"test", "fails_loudly", "0.002"},
      {"test", "skipped \"for now\"", "0.000"}, {"slow::suite", "one", "3.000"},
      {"test", "must_fail_case", "0.001"}, {"test", "bench_sum", "0.020"},
  };
  for (std::size_t i = 0; i < results.size(); ++i) {
    const std::string row(results[i].test->name);
    check_eq(cases[i]->attributes.at("classname"), expected[i].classname, row);
    check_eq(cases[i]->attributes.at("name"), expected[i].name, row);
    check_eq(cases[i]->attributes.at("time"), expected[i].time, row);
  }

  check_eq(only(*cases[0], "system-out").text, "printed\n", "passing case's output");
  check(cases[0]->all("failure").empty(), "a passing case has no failure");

  const XmlNode& failure = only(*cases[1], "failure");
  check_eq(failure.attribute("type"), "assert", "failure type");
  check_eq(failure.attribute("message"), "left \"1\" != right \xEF\xBF\xBD\n", "failure message");
  check_eq(failure.text, fx::hazard().as_xml_reads_it, "hazardous captured output");

  check_eq(only(*cases[2], "skipped").attribute("message"), "needs <network> & \"time\"", "ignore message");
  check_eq(only(*cases[3], "failure").attribute("message"), "time limit exceeded", "time-limit failure");
  check_eq(only(*cases[4], "failure").attribute("message"), "test did not fail as expected", "must-fail note");
  check(cases[5]->children.empty(), "a measured benchmark passes");
}

void listing_writes_an_empty_document() {
  std::ostringstream out;
  harness::JunitReporter report(out);
  report.list_started();
  report.list_case(fx::kPasses);
  report.list_finished(1, 0, 0);
  check_eq(out.str(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites/>\n");
}

constexpr harness::TestDescriptor tests[] = {
    harness::test("junit_reporter_plain_run_exactly", &plain_run_exactly),
    harness::test("junit_reporter_hazardous_run_reads_back", &hazardous_run_reads_back),
    harness::test("junit_reporter_listing_writes_an_empty_document", &listing_writes_an_empty_document),
};

}  // namespace

int main(int argc, char** argv) { return harness::main(argc, argv, tests); }
