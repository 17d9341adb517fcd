// A case that misbehaves fails alone: it ends its process in any way, hangs
// past the time limit, or swaps std::cout away, beside cases that pass, fail
// and print through every path. Every neighbour keeps exactly its outcome
// and its own output, the run reports every case, counts right, writes a
// whole JUnit file and ends with status 101. Checks on threads a case starts
// count for that case, with cases in worker processes and in the harness's
// own process alike.
#include <expat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"
#include "zarn/harness/failure.hpp"
#include "tests/blackbox/blackbox.hpp"

namespace {

using blackbox::Program;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Thread numbers and the places of failures vary; the rest of a notice does not.
std::string mask_notices(const std::string& text) {
  static const std::regex notice("' \\([0-9]+\\) failed at [^\\n]*:[0-9]+:[0-9]+:");
  return std::regex_replace(text, notice, "' (N) failed at <PLACE>:");
}

// What the report shows under "---- NAME stdout ----", or nothing when it
// shows no such section.
std::optional<std::string> section_of(const std::string& report, const std::string& name) {
  const std::string header = "---- " + name + " stdout ----\n";
  std::size_t start = report.find(header);
  if (start == std::string::npos) return std::nullopt;
  start += header.size();
  std::size_t end = report.size();
  for (const char* next : {"\n---- ", "\n\nsuccesses:\n", "\n\nfailures:\n"}) {
    end = std::min(end, report.find(next, start));
  }
  return report.substr(start, end - start);
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

struct JunitCases {
  std::map<std::string, std::string> suite;  // the testsuite's attributes
  std::map<std::string, bool> failed;        // testcase name: has a failure
};

JunitCases read_junit(const std::string& document) {
  struct State {
    JunitCases cases;
    std::string current;
  } state;
  XML_Parser parser = XML_ParserCreate("UTF-8");
  XML_SetUserData(parser, &state);
  XML_SetStartElementHandler(parser, [](void* data, const XML_Char* name, const XML_Char** attributes) {
    auto& s = *static_cast<State*>(data);
    const std::string element = name;
    for (int i = 0; attributes[i] != nullptr; i += 2) {
      if (element == "testsuite") s.cases.suite[attributes[i]] = attributes[i + 1];
      if (element == "testcase" && std::string(attributes[i]) == "name") {
        s.current = attributes[i + 1];
        s.cases.failed[s.current] = false;
      }
    }
    if (element == "failure") s.cases.failed[s.current] = true;
  });
  const bool ok = XML_Parse(parser, document.data(), static_cast<int>(document.size()), XML_TRUE) ==
                  XML_STATUS_OK;
  const std::string error = ok ? "" : XML_ErrorString(XML_GetErrorCode(parser));
  XML_ParserFree(parser);
  if (!ok) zarn::harness::fail("the JUnit file is not well-formed XML (" + error + "):\n" + document);
  return state.cases;
}

// A JUnit file of this process's own: other runs of these tests may share
// the temporary folder.
std::filesystem::path junit_path(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         ("misbehaviour-" + name + "-" + std::to_string(::getpid()) + ".xml");
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

const char* const kPassingOutput = "a: passing output\n";
const char* const kFailingOutput =
    "b: before failing\n"
    "\n"
    "thread 'b_fails_with_message' (N) failed at <PLACE>:\n"
    "b fails as planned\n"
    "note: set HARNESS_BACKTRACE=1 to print the stack of each failure\n";
const char* const kEveryWayOutput =
    "c: cout\nc: printf\nc: puts\nc: write\nc: cerr\nc: stderr\nc: thread\nc: child process\n"
    "c: no line end";

struct Misbehaviour {
  const char* name;
  bool fails;
  // Its whole section; in sanitizer builds, whose runtimes report and end a
  // process their own way, only its start and the line naming the case.
  std::string section;
};

std::string ended(const std::string& name, const std::string& how) {
  return "\nerror: test '" + name + "' " + how + "\n";
}

// The report's lines for a run of the three neighbours and `row`.
void expect_fails_alone(const Misbehaviour& row, const std::string& workers) {
  const std::string what = std::string(row.name) + " at " + workers + " workers";
  const std::filesystem::path junit = junit_path(row.name);
  test_support::ChildResult result = blackbox::run(
      {Program::Misbehaving,
       {"--test-threads", workers, "--show-output", "--exact", "a_passes_and_prints",
        "b_fails_with_message", "c_prints_every_way", row.name},
       {{"HARNESS_TIMEOUT", "1"}, {"XML_OUTPUT_FILE", junit.string()}, {"HARNESS_IN_PROCESS", "0"}}});
  const std::string out = mask_notices(blackbox::mask_times(result.out));
  blackbox::expect_status(result, 101, what);

  // Every case has its line once, with its own outcome.
  const std::vector<std::pair<std::string, bool>> outcomes = {
      {"a_passes_and_prints", false}, {"b_fails_with_message", true},
      {"c_prints_every_way", false}, {row.name, row.fails}};
  for (const auto& [name, fails] : outcomes) {
    const std::string line = "test " + name + " ... " + (fails ? "FAILED" : "ok") + "\n";
    zarn::harness::check(occurrences(out, line) == 1, "one line " + line, what + ":\n" + out);
  }
  const int failed = row.fails ? 2 : 1;
  blackbox::expect_contains(out,
                            "test result: FAILED. " + std::to_string(4 - failed) + " passed; " +
                                std::to_string(failed) +
                                " failed; 0 ignored; 0 measured; 12 filtered out; finished in <T>s\n",
                            what);

  // Every case's section holds its own output and nothing else.
  blackbox::expect_text(section_of(out, "a_passes_and_prints").value_or("<none>"), kPassingOutput,
                        what + ": passing neighbour");
  blackbox::expect_text(section_of(out, "b_fails_with_message").value_or("<none>"), kFailingOutput,
                        what + ": failing neighbour");
  blackbox::expect_text(section_of(out, "c_prints_every_way").value_or("<none>"), kEveryWayOutput,
                        what + ": printing neighbour");
  const std::string section = section_of(out, row.name).value_or("<none>");
  if (kSanitized && row.fails) {
    blackbox::expect_contains(section, "m: before\n", what);
    blackbox::expect_contains(section, "\nerror: test '" + std::string(row.name) + "' ", what);
  } else {
    blackbox::expect_text(section, row.section, what + ": its own section");
  }
  zarn::harness::check(occurrences(out, "m: before\n") == 1, "its output shows once", what + ":\n" + out);

  // The JUnit file is whole and says the same.
  const JunitCases cases = read_junit(read_file(junit));
  std::filesystem::remove(junit);
  zarn::harness::check(cases.suite.count("tests") == 1 && cases.suite.at("tests") == "4", "4 tests", what);
  zarn::harness::check(cases.suite.count("failures") == 1 && cases.suite.at("failures") == std::to_string(failed),
                 "the failures counted", what);
  for (const auto& [name, fails] : outcomes) {
    zarn::harness::check(cases.failed.count(name) == 1 && cases.failed.at(name) == fails,
                   "JUnit outcome of " + name, what);
  }
}

}  // namespace

// What the C++ library's own terminate handler prints when nothing was thrown.
#if defined(_LIBCPP_VERSION)
constexpr const char* library_terminate_line = "libc++abi: terminating\n";
#else
constexpr const char* library_terminate_line = "terminate called without an active exception\n";
#endif

HARNESS_CASE(a_misbehaving_case_fails_alone) {
  const std::vector<Misbehaviour> rows = {
      {"m_segfaults", true, "m: before\n" + ended("m_segfaults", "ended its process with signal SIGSEGV")},
      {"m_segfaults_in_a_thread", true,
       "m: before\n" + ended("m_segfaults_in_a_thread", "ended its process with signal SIGSEGV")},
      {"m_overflows_its_stack", true,
       "m: before\n" + ended("m_overflows_its_stack", "ended its process with signal SIGSEGV")},
      {"m_aborts", true, "m: before\n" + ended("m_aborts", "ended its process with signal SIGABRT")},
      {"m_terminates", true,
       "m: before\n" + std::string(library_terminate_line) +
           ended("m_terminates", "ended its process with signal SIGABRT")},
      {"m_exits_with_zero", true, "m: before\n" + ended("m_exits_with_zero", "ended its process with exit status 0")},
      {"m_quick_exits", true, "m: before\n" + ended("m_quick_exits", "ended its process with exit status 0")},
      {"m_underscore_exits", true,
       "m: before\n" + ended("m_underscore_exits", "ended its process with exit status 3")},
      {"m_hangs", true,
       "m: before\n" + ended("m_hangs",
                             "ran longer than the time limit of 1 s (HARNESS_TIMEOUT) and its process was stopped")},
      {"m_swaps_cout", false, "m: before\n"},
  };
  for (const Misbehaviour& row : rows) {
    for (const char* workers : {"1", "2"}) expect_fails_alone(row, workers);
  }
}

// A check that fails on a thread the case started fails the case, with its
// message; a HARNESS_REQUIRE there ends that thread and fails the case too.
HARNESS_CASE(checks_on_threads_of_a_case_fail_it) {
  struct Row {
    const char* name;
    const char* message;
  };
  const Row rows[] = {
      {"m_checks_in_a_thread", "HARNESS_CHECK(answer == 42) failed: 41 == 42\n"},
      {"m_requires_in_a_thread", "HARNESS_REQUIRE(1 + 1 == 3) failed: 2 == 3\n"},
  };
  for (const Row& row : rows) {
    for (const char* in_process : {"0", "1"}) {
      const std::string what = std::string(row.name) + (in_process[0] == '1' ? " in process" : " in a worker");
      test_support::ChildResult result = blackbox::run(
          {Program::Misbehaving, {"--exact", "a_passes_and_prints", row.name}, {{"HARNESS_IN_PROCESS", in_process}}});
      blackbox::expect_status(result, 101, what);
      const std::string out = mask_notices(result.out);
      blackbox::expect_contains(out, "test a_passes_and_prints ... ok\n", what);
      blackbox::expect_contains(out, "test " + std::string(row.name) + " ... FAILED\n", what);
      blackbox::expect_text(section_of(out, row.name).value_or("<none>"),
                            std::string("m: before\n\nthread '<unnamed>' (N) failed at <PLACE>:\n") + row.message +
                                "note: set HARNESS_BACKTRACE=1 to print the stack of each failure\n"
                                "m: after\n",
                            what);
      blackbox::expect_contains(out, "test result: FAILED. 1 passed; 1 failed;", what);
    }
  }
}

// A case that runs a while has its thread named after it for the system's
// tools (debuggers, process listings), in both places.
HARNESS_CASE(a_long_case_thread_is_named_after_the_case) {
  for (const char* in_process : {"0", "1"}) {
    const std::string what = in_process[0] == '1' ? "in process" : "in a worker";
    test_support::ChildResult result = blackbox::run(
        {Program::Misbehaving, {"--exact", "n_waits_for_its_thread_name"}, {{"HARNESS_IN_PROCESS", in_process}}});
    blackbox::expect_status(result, 0, what);
    blackbox::expect_contains(result.out, "test n_waits_for_its_thread_name ... ok\n", what);
  }
}

// SIGTERM to a run (a CI cancel) while a case hangs: the finished case is
// reported, the hung one is named as cut off with its output so far, the
// JUnit file is whole, and the run ends by the signal (`timeout` keeps the
// status that tells so).
HARNESS_CASE(an_interrupted_run_reports_what_ran) {
  const std::filesystem::path junit = junit_path("interrupted");
  test_support::ChildRun run;
  run.program = "/usr/bin/timeout";
  run.args = {"--preserve-status", "-s", "TERM", "3", MISBEHAVING_FIXTURE_EXE, "--test-threads", "2",
              "--exact",           "a_passes_and_prints", "m_hangs"};
  run.env = {{"XML_OUTPUT_FILE", junit.string()}, {"HARNESS_IN_PROCESS", "0"}};
  run.unset_prefixes = {"HARNESS_", "TEST_TOTAL_SHARDS", "TEST_SHARD_", "XML_OUTPUT_FILE", "TESTBRIDGE_"};
  test_support::ChildResult result = test_support::run_child(run);
  blackbox::expect_status(result, 128 + 15, "interrupted run");
  const std::string out = blackbox::mask_times(result.out);
  blackbox::expect_contains(out, "test a_passes_and_prints ... ok\n", "interrupted run");
  blackbox::expect_contains(out, "test m_hangs ... FAILED\n", "interrupted run");
  blackbox::expect_text(section_of(out, "m_hangs").value_or("<none>"),
                        "m: before\nnote: the run was interrupted by SIGTERM while the case ran",
                        "the cut-off case");
  blackbox::expect_contains(out, "test result: FAILED. 1 passed; 1 failed; 0 ignored; 0 measured; 14 filtered out",
                            "interrupted run");
  const JunitCases cases = read_junit(read_file(junit));
  std::filesystem::remove(junit);
  HARNESS_CHECK(cases.failed == (std::map<std::string, bool>{{"a_passes_and_prints", false}, {"m_hangs", true}}));
}
