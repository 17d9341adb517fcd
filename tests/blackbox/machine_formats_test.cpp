// The JSON and JUnit reports parse with real parsers, line by line and as one
// document, whatever the cases print (quotes, control bytes, invalid UTF-8,
// markup), and carry the counts and names of the run.
#include <expat.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"
#include "zarn/harness/failure.hpp"
#include "tests/blackbox/blackbox.hpp"

namespace {

using blackbox::kUnstable;
using blackbox::Program;
using nlohmann::json;

// The options go in front of the caller's own arguments. Each output line is parsed alone, so an
// event spread over several lines fails here. The result is never empty, which is why the cases
// below take front() and back() without looking.
std::vector<json> json_lines(Program program, std::vector<std::string> args, int status) {
  args.insert(args.begin(), {"-Zunstable-options", "--format", "json"});
  test_support::ChildResult result = blackbox::run({program, args, kUnstable});
  blackbox::expect_status(result, status, "json run");
  std::vector<json> events;
  for (const std::string& line : blackbox::lines_of(result.out)) {
    try {
      events.push_back(json::parse(line));
    } catch (const json::exception& error) {
      zarn::harness::fail(std::string("a line is not JSON (") + error.what() + "): " + line);
    }
  }
  if (events.empty()) zarn::harness::fail("no JSON events");
  return events;
}

// Gives the first match in output order; an empty name matches whatever name the event has. The
// reference points into `events`, so that vector has to outlive it. With no match there is nothing
// to refer to, so the function relies on fail() not returning.
const json& find_event(const std::vector<json>& events, std::string_view type, std::string_view event,
                       std::string_view name = {}) {
  for (const json& e : events) {
    // value() gives "" for a missing key, so an event without a name is passed over rather than
    // throwing.
    if (e.value("type", "") == type && e.value("event", "") == event &&
        (name.empty() || e.value("name", "") == name))
      return e;
  }
  zarn::harness::fail("no " + std::string(type) + " event " + std::string(event) + " " + std::string(name));
}

}  // namespace

HARNESS_CASE(json_run_of_the_suite) {
  std::vector<json> events = json_lines(Program::Suite, {}, 0);
  HARNESS_CHECK(events.front().value("event", "") == "started");
  // The default of -1 is no possible count, so a missing field fails the check, even where the
  // expected number is 0.
  HARNESS_CHECK(events.front().value("test_count", -1) == 43);
  std::size_t ok = 0;
  for (const json& e : events) {
    // The closing event says "ok" too, so the type is compared as well to count the results of
    // cases alone.
    if (e.value("type", "") != "test" || e.value("event", "") != "ok") continue;
    ++ok;
    // A result event carries its running time.
    HARNESS_INFO(e.dump());
    HARNESS_CHECK(e.contains("exec_time"));
  }
  HARNESS_CHECK(ok == 43u);
  const json& last = events.back();
  HARNESS_CHECK(last.value("event", "") == "ok");
  HARNESS_CHECK(last.value("passed", -1) == 43);
  HARNESS_CHECK(last.value("filtered_out", -1) == 0);
  HARNESS_CHECK(last.contains("exec_time"));
}

HARNESS_CASE(json_survives_odd_output) {
  std::vector<json> events = json_lines(Program::Fixture, {"--test-threads", "1"}, 101);
  const json& odd = find_event(events, "test", "failed", "fails_with_odd_output");
  std::string out = odd.value("stdout", "");
  // The string is compared after JSON decoding, so control characters must come back as the bytes
  // printed. The space after \x07 is needed in this literal: without it the "e" of "escape" would
  // be read as another hex digit.
  blackbox::expect_contains(out, "quote \" backslash \\ tab\t bell\x07 escape\x1b nul", "odd stdout");
  // JSON gives markup no special meaning, so "&amp;" must still be these five characters.
  blackbox::expect_contains(out, "markup: <tag attr='x'>&amp; ]]> done", "odd stdout");
  blackbox::expect_contains(out, "caf\xc3\xa9 \xe2\x9c\x93", "odd stdout");
  const json& ignored = find_event(events, "test", "ignored", "ignored_with_reason");
  HARNESS_CHECK(ignored.value("message", "") == "needs a network");
  const json& last = events.back();
  HARNESS_CHECK(last.value("event", "") == "failed");
  // 2 passed, 3 failed and 2 ignored make the 7 testcases that the JUnit run of the same fixture
  // expects.
  HARNESS_CHECK(last.value("passed", -1) == 2);
  HARNESS_CHECK(last.value("failed", -1) == 3);
  HARNESS_CHECK(last.value("ignored", -1) == 2);
}

HARNESS_CASE(json_listing_has_descriptor_fields) {
  std::vector<json> events = json_lines(Program::Suite, {"--list"}, 0);
  HARNESS_CHECK(events.front().value("event", "") == "discovery");
  const json& list = find_event(events, "test", "discovered", "parse_list");
  HARNESS_CHECK(list.value("start_line", -1) == 223);
  HARNESS_CHECK(list.value("start_col", -1) == 4);
  // 14 - 4 is 10, the length of "parse_list": the end column lies just past the name.
  HARNESS_CHECK(list.value("end_col", -1) == 14);
  HARNESS_CHECK(list.value("source_path", "") == "tests\\cli_parse.cpp");
  // The default is true here so that a missing field fails.
  HARNESS_CHECK(list.value("ignore", true) == false);
  const json& done = events.back();
  HARNESS_CHECK(done.value("event", "") == "completed");
  HARNESS_CHECK(done.value("tests", -1) == 43);
  HARNESS_CHECK(done.value("benchmarks", -1) == 0);
  HARNESS_CHECK(done.value("total", -1) == 43);
  HARNESS_CHECK(done.value("ignored", -1) == 0);
}

namespace {

// What the expat callbacks collect from a JUnit document.
struct JunitSummary {
  std::map<std::string, int> element_counts;
  // With several testsuite elements, later values would overwrite earlier ones; the suite case
  // therefore checks that there is just one.
  std::map<std::string, std::string> testsuite_attributes;
  std::vector<std::string> testcase_names;
};

// The handler captures nothing, since expat takes a plain function pointer; it reaches the summary
// through the user data. Naming UTF-8 here overrides any encoding the document declares, so
// invalid bytes are an error.
JunitSummary parse_junit(const std::string& document) {
  JunitSummary summary;
  XML_Parser parser = XML_ParserCreate("UTF-8");
  XML_SetUserData(parser, &summary);
  XML_SetStartElementHandler(parser, [](void* data, const XML_Char* name, const XML_Char** attributes) {
    auto& s = *static_cast<JunitSummary*>(data);
    ++s.element_counts[name];
    // expat passes names and values in turn, ended by a null pointer: name at 0, value at 1, next
    // name at 2.
    for (int i = 0; attributes[i] != nullptr; i += 2) {
      if (std::string(name) == "testsuite") s.testsuite_attributes[attributes[i]] = attributes[i + 1];
      if (std::string(name) == "testcase" && std::string(attributes[i]) == "name")
        s.testcase_names.emplace_back(attributes[i + 1]);
    }
  });
  // XML_TRUE marks this as the last piece, so an empty or cut-off document is an error too.
  bool ok = XML_Parse(parser, document.data(), static_cast<int>(document.size()), XML_TRUE) == XML_STATUS_OK;
  // The error and its line are read before the parser is freed, and fail() comes after that, so a
  // failure does not leak the parser.
  std::string error = ok ? "" : XML_ErrorString(XML_GetErrorCode(parser));
  long line = ok ? 0 : static_cast<long>(XML_GetCurrentLineNumber(parser));
  XML_ParserFree(parser);
  if (!ok) zarn::harness::fail("JUnit output is not well-formed XML: " + error + " at line " + std::to_string(line) +
                         "\n" + document);
  return summary;
}

test_support::ChildResult run_junit(Program program, int status) {
  test_support::ChildResult result =
      blackbox::run({program, {"-Zunstable-options", "--format", "junit", "--test-threads", "1"}, kUnstable});
  blackbox::expect_status(result, status, "junit run");
  return result;
}

}  // namespace

HARNESS_CASE(junit_run_of_the_suite) {
  JunitSummary s = parse_junit(run_junit(Program::Suite, 0).out);
  HARNESS_CHECK(s.element_counts["testsuites"] == 1);
  HARNESS_CHECK(s.element_counts["testsuite"] == 1);
  HARNESS_CHECK(s.element_counts["testcase"] == 43);
  // operator[] gives 0 for an element that was never seen, so no failure element at all passes.
  HARNESS_CHECK(s.element_counts["failure"] == 0);
  HARNESS_CHECK(s.testsuite_attributes["tests"] == "43");
  HARNESS_CHECK(s.testsuite_attributes["failures"] == "0");
  // Ends the case on an empty list, before front() would be undefined.
  HARNESS_REQUIRE(!s.testcase_names.empty());
  HARNESS_CHECK(s.testcase_names.front() == "parse_ask_alias");
}

HARNESS_CASE(junit_survives_odd_output) {
  JunitSummary s = parse_junit(run_junit(Program::Fixture, 101).out);
  HARNESS_CHECK(s.element_counts["testcase"] == 7);
  HARNESS_CHECK(s.element_counts["failure"] == 3);
  HARNESS_CHECK(s.testsuite_attributes["failures"] == "3");
  HARNESS_CHECK(s.testsuite_attributes["skipped"] == "2");
}
