// The JSON and JUnit reports parse with real parsers, line by line and as one
// document, whatever the cases print (quotes, control bytes, invalid UTF-8,
// markup), and carry the counts and names of the run.
#include <expat.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "harness/check.hpp"
#include "harness/declare.hpp"
#include "harness/failure.hpp"
#include "harness/run_harness.hpp"
#include "tests/blackbox/blackbox.hpp"

namespace {

using blackbox::kUnstable;
using blackbox::Program;
using nlohmann::json;

std::vector<json> json_lines(Program program, std::vector<std::string> args, int status) {
  args.insert(args.begin(), {"-Zunstable-options", "--format", "json"});
  test_support::ChildResult result = blackbox::run({program, args, kUnstable});
  blackbox::expect_status(result, status, "json run");
  std::vector<json> events;
  for (const std::string& line : blackbox::lines_of(result.out)) {
    try {
      events.push_back(json::parse(line));
    } catch (const json::exception& error) {
      harness::fail(std::string("a line is not JSON (") + error.what() + "): " + line);
    }
  }
  if (events.empty()) harness::fail("no JSON events");
  return events;
}

const json& find_event(const std::vector<json>& events, std::string_view type, std::string_view event,
                       std::string_view name = {}) {
  for (const json& e : events) {
    if (e.value("type", "") == type && e.value("event", "") == event &&
        (name.empty() || e.value("name", "") == name))
      return e;
  }
  harness::fail("no " + std::string(type) + " event " + std::string(event) + " " + std::string(name));
}

void json_run_of_the_suite() {
  std::vector<json> events = json_lines(Program::Suite, {}, 0);
  harness::check_eq(events.front().value("event", ""), std::string("started"), "first event");
  harness::check_eq(events.front().value("test_count", -1), 43, "test_count");
  std::size_t ok = 0;
  for (const json& e : events) {
    if (e.value("type", "") != "test" || e.value("event", "") != "ok") continue;
    ++ok;
    harness::check(e.contains("exec_time"), "a result event carries its running time", e.dump());
  }
  harness::check_eq(ok, std::size_t{43}, "ok events");
  const json& last = events.back();
  harness::check_eq(last.value("event", ""), std::string("ok"), "closing event");
  harness::check_eq(last.value("passed", -1), 43, "passed");
  harness::check_eq(last.value("filtered_out", -1), 0, "filtered_out");
  harness::check(last.contains("exec_time"), "the closing event has exec_time");
}

void json_survives_odd_output() {
  std::vector<json> events = json_lines(Program::Fixture, {"--test-threads", "1"}, 101);
  const json& odd = find_event(events, "test", "failed", "fails_with_odd_output");
  std::string out = odd.value("stdout", "");
  blackbox::expect_contains(out, "quote \" backslash \\ tab\t bell\x07 escape\x1b nul", "odd stdout");
  blackbox::expect_contains(out, "markup: <tag attr='x'>&amp; ]]> done", "odd stdout");
  blackbox::expect_contains(out, "caf\xc3\xa9 \xe2\x9c\x93", "odd stdout");
  const json& ignored = find_event(events, "test", "ignored", "ignored_with_reason");
  harness::check_eq(ignored.value("message", ""), std::string("needs a network"), "ignore message");
  const json& last = events.back();
  harness::check_eq(last.value("event", ""), std::string("failed"), "closing event");
  harness::check_eq(last.value("passed", -1), 2, "passed");
  harness::check_eq(last.value("failed", -1), 3, "failed");
  harness::check_eq(last.value("ignored", -1), 2, "ignored");
}

void json_listing_has_descriptor_fields() {
  std::vector<json> events = json_lines(Program::Suite, {"--list"}, 0);
  harness::check_eq(events.front().value("event", ""), std::string("discovery"), "first listing event");
  const json& list = find_event(events, "test", "discovered", "parse_list");
  harness::check_eq(list.value("start_line", -1), 223, "start_line");
  harness::check_eq(list.value("start_col", -1), 4, "start_col");
  harness::check_eq(list.value("end_col", -1), 14, "end_col");
  harness::check_eq(list.value("source_path", ""), std::string("tests\\cli_parse.cpp"), "source_path");
  harness::check_eq(list.value("ignore", true), false, "ignore");
  const json& done = events.back();
  harness::check_eq(done.value("event", ""), std::string("completed"), "closing listing event");
  harness::check_eq(done.value("tests", -1), 43, "tests");
  harness::check_eq(done.value("benchmarks", -1), 0, "benchmarks");
  harness::check_eq(done.value("total", -1), 43, "total");
  harness::check_eq(done.value("ignored", -1), 0, "ignored");
}

// What the expat callbacks collect from a JUnit document.
struct JunitSummary {
  std::map<std::string, int> element_counts;
  std::map<std::string, std::string> testsuite_attributes;
  std::vector<std::string> testcase_names;
};

JunitSummary parse_junit(const std::string& document) {
  JunitSummary summary;
  XML_Parser parser = XML_ParserCreate("UTF-8");
  XML_SetUserData(parser, &summary);
  XML_SetStartElementHandler(parser, [](void* data, const XML_Char* name, const XML_Char** attributes) {
    auto& s = *static_cast<JunitSummary*>(data);
    ++s.element_counts[name];
    for (int i = 0; attributes[i] != nullptr; i += 2) {
      if (std::string(name) == "testsuite") s.testsuite_attributes[attributes[i]] = attributes[i + 1];
      if (std::string(name) == "testcase" && std::string(attributes[i]) == "name")
        s.testcase_names.emplace_back(attributes[i + 1]);
    }
  });
  bool ok = XML_Parse(parser, document.data(), static_cast<int>(document.size()), XML_TRUE) == XML_STATUS_OK;
  std::string error = ok ? "" : XML_ErrorString(XML_GetErrorCode(parser));
  long line = ok ? 0 : static_cast<long>(XML_GetCurrentLineNumber(parser));
  XML_ParserFree(parser);
  if (!ok) harness::fail("JUnit output is not well-formed XML: " + error + " at line " + std::to_string(line) +
                         "\n" + document);
  return summary;
}

test_support::ChildResult run_junit(Program program, int status) {
  test_support::ChildResult result =
      blackbox::run({program, {"-Zunstable-options", "--format", "junit", "--test-threads", "1"}, kUnstable});
  blackbox::expect_status(result, status, "junit run");
  return result;
}

void junit_run_of_the_suite() {
  JunitSummary s = parse_junit(run_junit(Program::Suite, 0).out);
  harness::check_eq(s.element_counts["testsuites"], 1, "testsuites elements");
  harness::check_eq(s.element_counts["testsuite"], 1, "testsuite elements");
  harness::check_eq(s.element_counts["testcase"], 43, "testcase elements");
  harness::check_eq(s.element_counts["failure"], 0, "failure elements");
  harness::check_eq(s.testsuite_attributes["tests"], std::string("43"), "tests attribute");
  harness::check_eq(s.testsuite_attributes["failures"], std::string("0"), "failures attribute");
  harness::check_eq(s.testcase_names.front(), std::string("parse_ask_alias"), "first testcase");
}

void junit_survives_odd_output() {
  JunitSummary s = parse_junit(run_junit(Program::Fixture, 101).out);
  harness::check_eq(s.element_counts["testcase"], 7, "testcase elements");
  harness::check_eq(s.element_counts["failure"], 3, "failure elements");
  harness::check_eq(s.testsuite_attributes["failures"], std::string("3"), "failures attribute");
  harness::check_eq(s.testsuite_attributes["skipped"], std::string("2"), "skipped attribute");
}

constexpr harness::TestDescriptor tests[] = {
    harness::test("json_run_of_the_suite", &json_run_of_the_suite),
    harness::test("json_survives_odd_output", &json_survives_odd_output),
    harness::test("json_listing_has_descriptor_fields", &json_listing_has_descriptor_fields),
    harness::test("junit_run_of_the_suite", &junit_run_of_the_suite),
    harness::test("junit_survives_odd_output", &junit_survives_odd_output),
};

}  // namespace

int main(int argc, char** argv) { return harness::main(argc, argv, tests); }
