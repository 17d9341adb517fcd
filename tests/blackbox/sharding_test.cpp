// Sharding by the settings of build systems that run tests remotely: the
// shards of a run split the selected cases exactly, in registry order; the
// status file is touched and the JUnit file written besides the console
// report; bad settings stop the run before any case starts.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"
#include "tests/blackbox/blackbox.hpp"

namespace {

using blackbox::Program;

std::map<std::string, std::string> shard_env(std::size_t total, std::size_t index) {
  return {{"TEST_TOTAL_SHARDS", std::to_string(total)}, {"TEST_SHARD_INDEX", std::to_string(index)}};
}

// The names of the "test NAME ... ok" lines of a pretty report, in order.
std::vector<std::string> cases_run(const std::string& report) {
  std::vector<std::string> names;
  for (const std::string& line : blackbox::lines_of(report)) {
    if (line.starts_with("test ") && line.ends_with(" ... ok")) {
      names.push_back(line.substr(5, line.size() - 5 - 7));
    }
  }
  return names;
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += name + " ";
  return text;
}

bool every_case(std::string_view) { return true; }
bool live(std::string_view name) { return name.find("live") != std::string_view::npos; }
bool live_but_not_commune(std::string_view name) {
  return name.find("live") != std::string_view::npos && name.find("commune") == std::string_view::npos;
}

}  // namespace

HARNESS_CASE(shards_split_the_selection_exactly) {
  struct Row {
    std::vector<std::string> filters;
    bool (*selects)(std::string_view name);  // what the filters keep
    std::vector<std::size_t> totals;
    std::map<std::string, std::string> env{};  // besides the shard's
  };
  const Row rows[] = {
      {{}, &every_case, {1, 2, 3, 7, 43, 50}},
      // Sharding applies after filtering: positions count among the kept cases.
      {{"live", "--skip", "commune"}, &live_but_not_commune, {2, 5}},
      // A build system's filter (bazel test --test_filter) is a filter word.
      {{}, &live, {1, 3}, {{"TESTBRIDGE_TEST_ONLY", "live"}}},
      {{"--skip", "commune"}, &live_but_not_commune, {2}, {{"TESTBRIDGE_TEST_ONLY", "live"}}},
  };
  for (const Row& row : rows) {
    std::vector<std::string> selected;
    for (std::string_view name : blackbox::kSuiteNames) {
      if (row.selects(name)) selected.emplace_back(name);
    }
    for (std::size_t total : row.totals) {
      std::vector<std::string> seen;
      for (std::size_t index = 0; index < total; ++index) {
        std::map<std::string, std::string> env = shard_env(total, index);
        env.insert(row.env.begin(), row.env.end());
        const std::string what = joined(row.filters) + (row.env.empty() ? "" : "TESTBRIDGE_TEST_ONLY ") + "shard " + std::to_string(index) + " of " +
                                 std::to_string(total);
        std::vector<std::string> args = row.filters;
        args.insert(args.end(), {"--test-threads", "1"});
        const test_support::ChildResult result =
            blackbox::run({Program::Suite, args, env});
        blackbox::expect_status(result, 0, what);

        std::vector<std::string> expected;
        for (std::size_t at = index; at < selected.size(); at += total) expected.push_back(selected[at]);
        const std::vector<std::string> ran = cases_run(result.out);
        HARNESS_INFO(what);
        HARNESS_CHECK(ran == expected);
        blackbox::expect_contains(
            result.out, std::to_string(blackbox::kSuiteNames.size() - expected.size()) + " filtered out",
            what);
        seen.insert(seen.end(), ran.begin(), ran.end());
      }
      // Together the shards ran every selected case, none twice.
      std::sort(seen.begin(), seen.end());
      const std::string all = joined(row.filters) + "union of " + std::to_string(total) + " shards";
      HARNESS_INFO(all);
      HARNESS_CHECK(seen == selected);
    }
  }
}

namespace {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

}  // namespace

HARNESS_CASE(status_and_junit_files_are_written) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("sharding_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path status = dir / "status";
  const std::filesystem::path junit = dir / "report.xml";
  std::map<std::string, std::string> env = shard_env(2, 1);
  env["TEST_SHARD_STATUS_FILE"] = status.string();
  env["XML_OUTPUT_FILE"] = junit.string();

  // parse_send, parse_send_deferred, parse_send_with_reply_to, parse_send_without_from:
  // shard 1 of 2 runs the second and the fourth.
  const test_support::ChildResult result = blackbox::run({Program::Suite, {"parse_send"}, env});
  blackbox::expect_status(result, 0, "sharded run with files");
  blackbox::expect_contains(result.out, "running 2 tests", "the console report stays");
  // The status file was touched.
  HARNESS_CHECK(std::filesystem::exists(status));
  const std::string xml = read_file(junit);
  std::filesystem::remove_all(dir);
  blackbox::expect_contains(xml, "tests=\"2\"", "JUnit totals");
  blackbox::expect_contains(xml, "name=\"parse_send_deferred\"", "JUnit case");
  blackbox::expect_contains(xml, "name=\"parse_send_without_from\"", "JUnit case");
  // The other shard's case is left out.
  HARNESS_CHECK(xml.find("name=\"parse_send\"") == std::string::npos);
}

HARNESS_CASE(bad_settings_stop_the_run_before_any_case) {
  struct Row {
    std::map<std::string, std::string> env;
    std::string message;
  };
  const Row rows[] = {
      {{{"TEST_TOTAL_SHARDS", "3"}, {"TEST_SHARD_INDEX", "3"}},
       "TEST_SHARD_INDEX is `3`, should be less than TEST_TOTAL_SHARDS (3)."},
      {{{"TEST_TOTAL_SHARDS", "0"}, {"TEST_SHARD_INDEX", "0"}},
       "TEST_TOTAL_SHARDS is `0`, should be a positive integer."},
      {{{"TEST_TOTAL_SHARDS", "two"}, {"TEST_SHARD_INDEX", "0"}},
       "TEST_TOTAL_SHARDS is `two`, should be a positive integer."},
      {{{"TEST_TOTAL_SHARDS", "2"}, {"TEST_SHARD_INDEX", "-1"}},
       "TEST_SHARD_INDEX is `-1`, should be a number."},
      {{{"TEST_TOTAL_SHARDS", "2"}}, "TEST_TOTAL_SHARDS is set but TEST_SHARD_INDEX is not"},
      {{{"TEST_SHARD_INDEX", "0"}}, "TEST_SHARD_INDEX is set but TEST_TOTAL_SHARDS is not"},
      {{{"XML_OUTPUT_FILE", "/nonexistent-folder/report.xml"}},
       "could not create the JUnit report file /nonexistent-folder/report.xml"},
  };
  for (const Row& row : rows) {
    const test_support::ChildResult result = blackbox::run({Program::Suite, {}, row.env});
    blackbox::expect_status(result, 101, row.message);
    blackbox::expect_text(result.out, "", row.message + " (nothing runs)");
    // One line, as for a refused word: these settings are a build system's,
    // and a notice naming a source file of the harness would only puzzle.
    blackbox::expect_contains(result.err, "error: " + row.message, "the error line");
    HARNESS_CHECK(blackbox::lines_of(result.err).size() == 1);
  }
}
