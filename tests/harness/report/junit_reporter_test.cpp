// The JUnit report: the exact document for a plain run, and for a run with every
// outcome and hostile output a document a real XML parser accepts, holding the
// counts, the cases and the captured text.
#include <chrono>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"
#include "zarn/harness/failure.hpp"
#include "harness/report/junit_reporter.hpp"
#include "tests/harness/report/report_fixture.hpp"
#include "tests/harness/report/markup/xml_dom.hpp"

namespace {

using namespace std::chrono_literals;
using zarn::harness::Outcome;
using test_support::XmlNode;
namespace fx = report_fixture;

// Sends a whole run's events, as the harness would, and returns the document.
std::string report_of(const std::vector<zarn::harness::CaseResult>& results, const zarn::harness::RunCounts& counts) {
  std::ostringstream out;
  zarn::harness::JunitReporter report(out);
  report.run_started(results.size(), std::nullopt);
  for (const zarn::harness::CaseResult& result : results) {
    report.case_started(*result.test);
    report.case_finished(result);
  }
  // Nothing is written before the run ends.
  HARNESS_CHECK(out.str() == "");
  report.run_finished(counts, results);
  return out.str();
}

XmlNode parse(const std::string& document) {
  auto parsed = test_support::parse_xml(document);
  if (auto* error = std::get_if<std::string>(&parsed)) {
    zarn::harness::fail("not well-formed: " + *error + "\n  document: " + document);
  }
  return std::get<XmlNode>(std::move(parsed));
}

// The one child of `parent` named `name`; ends the case when there is not
// exactly one.
const XmlNode& only(const XmlNode& parent, std::string_view name) {
  const std::vector<const XmlNode*> found = parent.all(name);
  HARNESS_CAPTURE(parent.name);
  HARNESS_CAPTURE(name);
  HARNESS_REQUIRE(found.size() == 1u);
  return *found.front();
}

}  // namespace

HARNESS_CASE(junit_reporter_plain_run_exactly) {
  const std::vector<zarn::harness::CaseResult> results = {
      fx::result(fx::kPasses, Outcome::Passed, {}, {}, 1250ms),
      fx::result(fx::kFails, Outcome::Failed, "boom", "out & <err>\n", 2ms),
      fx::result(fx::kIgnored, Outcome::Ignored),
  };
  zarn::harness::RunCounts counts;
  counts.passed = 1;
  counts.failed = 1;
  counts.ignored = 1;
  HARNESS_CHECK(report_of(results, counts) ==
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                R"(<testsuites><testsuite name="test" package="test" id="0" errors="0" failures="1" tests="3" skipped="1">)"
                R"(<testcase classname="test" name="plain::passes" time="1.250"/>)"
                R"(<testcase classname="test" name="fails_loudly" time="0.002">)"
                R"(<failure type="assert" message="boom">out &amp; &lt;err&gt;)" "\n</failure></testcase>"
                R"(<testcase classname="test" name="skipped &quot;for now&quot;" time="0.000">)"
                R"(<skipped message="needs &lt;network&gt; &amp; &quot;time&quot;"/></testcase>)"
                R"(<system-out/><system-err/></testsuite></testsuites>)" "\n");
}

HARNESS_CASE(junit_reporter_hazardous_run_reads_back) {
  const std::vector<zarn::harness::CaseResult> results = fx::hazardous_run();
  const XmlNode root = parse(report_of(results, fx::hazardous_counts()));
  HARNESS_CHECK(root.name == "testsuites");
  const XmlNode& suite = only(root, "testsuite");
  for (const auto& attribute : std::vector<std::pair<std::string, std::string>>{
           {"errors", "0"}, {"failures", "3"}, {"tests", "6"}, {"skipped", "1"}}) {
    HARNESS_CAPTURE(attribute.first);
    HARNESS_CHECK(suite.attribute(attribute.first) == attribute.second);
  }
  only(suite, "system-out");
  only(suite, "system-err");

  const std::vector<const XmlNode*> cases = suite.all("testcase");
  // One testcase per result.
  HARNESS_REQUIRE(cases.size() == results.size());
  struct Expected {
    std::string classname, name, time;
  };
  const Expected expected[] = {
      {"test", "plain::passes", "0.002"},       {"test", "fails_loudly", "0.002"},
      {"test", "skipped \"for now\"", "0.000"}, {"test", "slow::suite::one", "3.000"},
      {"test", "must_fail_case", "0.001"}, {"test", "bench_sum", "0.020"},
  };
  for (std::size_t i = 0; i < results.size(); ++i) {
    const std::string_view row = results[i].test->name;
    const std::map<std::string, std::string>& got = cases[i]->attributes;
    HARNESS_CAPTURE(row);
    HARNESS_CHECK(got.at("classname") == expected[i].classname);
    HARNESS_CHECK(got.at("name") == expected[i].name);
    HARNESS_CHECK(got.at("time") == expected[i].time);
  }

  // The passing case's output, and no failure.
  HARNESS_CHECK(only(*cases[0], "system-out").text == "printed\n");
  HARNESS_CHECK(cases[0]->all("failure").size() == 0u);

  const XmlNode& failure = only(*cases[1], "failure");
  HARNESS_CHECK(failure.attribute("type") == "assert");
  HARNESS_CHECK(failure.attribute("message") == "left \"1\" != right \xEF\xBF\xBD\n");
  HARNESS_CHECK(failure.text == fx::hazard().as_xml_reads_it);

  // The ignore message, the time-limit failure, the must-fail note.
  HARNESS_CHECK(only(*cases[2], "skipped").attribute("message") == "needs <network> & \"time\"");
  HARNESS_CHECK(only(*cases[3], "failure").attribute("message") == "time limit exceeded");
  HARNESS_CHECK(only(*cases[4], "failure").attribute("message") == "test did not fail as expected");
  // A measured benchmark passes.
  HARNESS_CHECK(cases[5]->children.size() == 0u);
}

// Readers group cases by class: a name is split only at a path's first slash,
// never inside what follows it (a type or a value may hold "/" or "::").
HARNESS_CASE(junit_reporter_splits_names_only_at_a_path) {
  struct Row {
    std::string_view name, classname, case_name;
  };
  const Row rows[] = {
      {"trim/std::string", "trim", "std::string"},
      {"counts/std::map<int, std::pair<int, int>>", "counts", "std::map<int, std::pair<int, int>>"},
      {"path/a/b", "path", "a/b"},
      {"a::b::c", "test", "a::b::c"},
      {"/leading", "test", "/leading"},
      {"trailing/", "test", "trailing/"},
  };
  for (const Row& row : rows) {
    zarn::harness::TestDescriptor test = fx::kPasses;
    test.name = row.name;
    const XmlNode root = parse(report_of({fx::result(test, Outcome::Passed)}, {}));
    const XmlNode& testcase = only(only(root, "testsuite"), "testcase");
    HARNESS_CAPTURE(row.name);
    HARNESS_CHECK(testcase.attribute("classname") == row.classname);
    HARNESS_CHECK(testcase.attribute("name") == row.case_name);
  }
}

HARNESS_CASE(junit_reporter_listing_writes_an_empty_document) {
  std::ostringstream out;
  zarn::harness::JunitReporter report(out);
  report.list_started();
  report.list_case(fx::kPasses);
  report.list_finished(1, 0, 0);
  HARNESS_CHECK(out.str() == "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites/>\n");
}
