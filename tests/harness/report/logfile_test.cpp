// The log file: one line per finished case, in the order recorded, in a file
// that opening empties.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>

#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"
#include "zarn/harness/failure.hpp"
#include "harness/report/logfile.hpp"
#include "tests/harness/report/report_fixture.hpp"

namespace {

using zarn::harness::LogFile;
using zarn::harness::Outcome;
namespace fs = std::filesystem;
namespace fx = report_fixture;

// A path of its own for each case, since cases run at the same time.
fs::path scratch_path(std::string_view case_name) {
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  return fs::temp_directory_path() / ("logfile_test_" + std::string(case_name) + "_" + std::to_string(stamp));
}

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

LogFile opened(const fs::path& path) {
  auto log = LogFile::open(path.string());
  if (!log) zarn::harness::fail("open failed: " + log.error());
  return std::move(log.value());
}

}  // namespace

HARNESS_CASE(logfile_records_one_line_per_case) {
  constexpr zarn::harness::TestDescriptor kIgnoredQuietly = fx::ignored(fx::declared("quiet", "t.cpp", 1, 1), {});
  constexpr zarn::harness::TestDescriptor kIgnoredMultiline =
      fx::ignored(fx::declared("multi", "t.cpp", 2, 1), "first\nsecond");
  const fs::path path = scratch_path("records");
  {
    LogFile log = opened(path);
    log.record(fx::result(fx::kPasses, Outcome::Passed));
    // An ordinary failure's message belongs to the report, not to the log.
    log.record(fx::result(fx::kFails, Outcome::Failed, "left != right\nat line 3"));
    zarn::harness::CaseResult not_failing = fx::result(fx::kMustFail, Outcome::Failed, "did not fail\nas expected");
    not_failing.note = not_failing.message;
    log.record(not_failing);
    log.record(fx::result(fx::kMustFail, Outcome::Failed));
    log.record(fx::result(fx::kSlow, Outcome::FailedTimeLimit));
    log.record(fx::result(kIgnoredQuietly, Outcome::Ignored));
    log.record(fx::result(fx::kIgnored, Outcome::Ignored));
    log.record(fx::result(kIgnoredMultiline, Outcome::Ignored));
    log.record(fx::result(fx::kBench, Outcome::Measured));
    // The writes succeeded.
    HARNESS_CHECK(!log.failed());
    // Each line is in the file as soon as it is recorded.
    HARNESS_CHECK(contents(path).substr(0, 17) == "ok plain::passes\n");
  }
  HARNESS_CHECK(contents(path) ==
                "ok plain::passes\n"
                "failed fails_loudly\n"
                "failed: did not fail as expected must_fail_case\n"
                "failed must_fail_case\n"
                "failed (time limit exceeded) slow::suite::one\n"
                "ignored quiet\n"
                "ignored: needs <network> & \"time\" skipped \"for now\"\n"
                "ignored: first second multi\n"
                "ok bench_sum\n");
  fs::remove(path);
}

HARNESS_CASE(logfile_open_empties_an_existing_file) {
  const fs::path path = scratch_path("empties");
  std::ofstream(path) << "old line\nanother\n";
  {
    LogFile log = opened(path);
    // Emptied on open.
    HARNESS_CHECK(contents(path) == "");
    log.record(fx::result(fx::kPasses, Outcome::Passed));
  }
  HARNESS_CHECK(contents(path) == "ok plain::passes\n");
  fs::remove(path);
}

HARNESS_CASE(logfile_open_reports_why_it_failed) {
  const fs::path missing_dir = scratch_path("no_such_dir") / "log.txt";
  auto log = LogFile::open(missing_dir.string());
  // A path in a missing folder cannot be created, and the error names it.
  HARNESS_REQUIRE(!log.ok());
  HARNESS_CHECK_CONTAINS(log.error(), missing_dir.string());
}
