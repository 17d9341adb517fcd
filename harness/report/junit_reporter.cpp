// The JUnit document, built with the XML writer from the finished cases.
#include "harness/report/junit_reporter.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "harness/report/markup/xml_writer.hpp"

namespace zarn::harness {

namespace {

using markup::XmlElement;
using markup::XmlWriter;

constexpr std::string_view kSuiteName = "test";

struct SplitName {
  std::string_view classname;
  std::string_view name;
};

// Only a path splits: "word/alpha" is class "word", name "alpha". The first
// slash is the one to split at, because what follows it may be a type or a
// value that holds slashes or "::" itself ("trim/std::string", "path/a/b"),
// and cutting there would leave a reader neither the class nor the case.
SplitName split_name(std::string_view full) {
  const std::size_t separator = full.find('/');
  if (separator == std::string_view::npos || separator == 0 || separator + 1 == full.size()) {
    return {kSuiteName, full};
  }
  return {full.substr(0, separator), full.substr(separator + 1)};
}

// Seconds with three decimals: "0.012".
std::string seconds_text(const std::optional<std::chrono::nanoseconds>& duration) {
  const double value = duration ? std::chrono::duration<double>(*duration).count() : 0.0;
  std::array<char, 32> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                    std::chars_format::fixed, 3);
  return std::string(digits.data(), result.ptr);
}

void write_case(XmlElement& suite, const CaseResult& result) {
  // In a declared suite the suite is the class, as readers show it.
  const SplitName split = result.test->suite.empty()
                              ? split_name(result.test->name)
                              : SplitName{result.test->suite, result.test->name};
  XmlElement testcase = suite.child("testcase");
  testcase.attribute("classname", split.classname)
      .attribute("name", split.name)
      .attribute("time", seconds_text(result.exec_time));

  switch (result.outcome) {
    case Outcome::Passed:
    case Outcome::Measured:
      if (!result.captured.empty()) testcase.child("system-out").text(result.captured);
      break;
    case Outcome::Failed:
    case Outcome::FailedTimeLimit: {
      XmlElement failure = testcase.child("failure");
      failure.attribute("type", "assert");
      if (result.outcome == Outcome::FailedTimeLimit) {
        failure.attribute("message", "time limit exceeded");
      } else if (!result.message.empty()) {
        failure.attribute("message", result.message);
      }
      if (!result.captured.empty()) failure.text(result.captured);
      break;
    }
    case Outcome::Ignored: {
      XmlElement skipped = testcase.child("skipped");
      if (auto reason = ignore_reason(result)) skipped.attribute("message", *reason);
      break;
    }
  }
}

// One testsuite element, its cases in finishing order.
void write_suite(XmlElement& suites, std::string_view name, std::size_t id, std::size_t failures,
                 std::size_t skipped, const std::vector<const CaseResult*>& cases) {
  XmlElement suite = suites.child("testsuite");
  suite.attribute("name", name)
      .attribute("package", name)
      .attribute("id", id)
      .attribute("errors", 0)
      .attribute("failures", failures)
      .attribute("tests", cases.size())
      .attribute("skipped", skipped);
  for (const CaseResult* result : cases) write_case(suite, *result);
  suite.child("system-out");
  suite.child("system-err");
}

// The results by suite, the suites in the order their first case finished;
// cases in no suite under "test".
struct SuiteGroup {
  std::string_view name;
  std::vector<const CaseResult*> cases;
  std::size_t failures = 0;
  std::size_t skipped = 0;
};

std::vector<SuiteGroup> group_by_suite(const std::vector<CaseResult>& results) {
  std::vector<SuiteGroup> groups;
  for (const CaseResult& result : results) {
    const std::string_view name = result.test->suite.empty() ? kSuiteName : result.test->suite;
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const SuiteGroup& g) { return g.name == name; });
    if (group == groups.end()) group = groups.insert(groups.end(), SuiteGroup{name, {}});
    group->cases.push_back(&result);
    if (is_failure(result.outcome)) ++group->failures;
    if (result.outcome == Outcome::Ignored) ++group->skipped;
  }
  return groups;
}

}  // namespace

void JunitReporter::run_started(std::size_t, std::optional<std::uint64_t>) {}
void JunitReporter::case_started(const TestDescriptor&) {}
void JunitReporter::case_still_running(const TestDescriptor&, unsigned) {}
void JunitReporter::case_finished(const CaseResult&) {}

void JunitReporter::run_finished(const RunCounts& counts, const std::vector<CaseResult>& results) {
  XmlWriter xml(out_);
  xml.declaration();
  {
    XmlElement suites = xml.element("testsuites");
    const bool suites_declared = std::any_of(results.begin(), results.end(), [](const CaseResult& r) {
      return !r.test->suite.empty();
    });
    if (suites_declared) {
      std::size_t id = 0;
      for (const SuiteGroup& group : group_by_suite(results)) {
        write_suite(suites, group.name, id++, group.failures, group.skipped, group.cases);
      }
    } else {
      std::vector<const CaseResult*> cases;
      cases.reserve(results.size());
      for (const CaseResult& result : results) cases.push_back(&result);
      write_suite(suites, kSuiteName, 0, counts.failed, counts.ignored, cases);
    }
  }
  out_ << '\n';
  out_.flush();
}

void JunitReporter::list_case(const TestDescriptor&) {}

void JunitReporter::list_finished(std::size_t, std::size_t, std::size_t) {
  XmlWriter xml(out_);
  xml.declaration();
  { XmlElement empty_root = xml.element("testsuites"); }
  out_ << '\n';
  out_.flush();
}

}  // namespace zarn::harness
