// Cases in suites and with tags, run as a child process by suites_test.cpp:
// choosing them by suite and tag, the JUnit report grouped by suite, the
// listing for tools, repeated runs, a listener that writes what it hears into
// the file that SUITES_FIXTURE_EVENTS names, and set-ups and tear-downs that
// note themselves in the file that SUITES_FIXTURE_SETUPS names.
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"
#include "zarn/harness/failure.hpp"
#include "zarn/harness/listener.hpp"
#include "zarn/harness/setup.hpp"
#include "zarn/harness/values.hpp"

namespace {

// How often this case ran before, counted in the file that the setting
// SUITES_FIXTURE_COUNTER names (in any process, so in both run modes); 0
// without it.
int earlier_runs() {
  const char* path = std::getenv("SUITES_FIXTURE_COUNTER");
  if (path == nullptr) return 0;
  int runs = 0;
  std::ifstream(path) >> runs;
  std::ofstream(path, std::ios::trunc) << runs + 1;
  return runs;
}

const char* outcome_name(zarn::harness::CaseOutcome outcome) {
  switch (outcome) {
    case zarn::harness::CaseOutcome::Passed: return "passed";
    case zarn::harness::CaseOutcome::Failed: return "failed";
    case zarn::harness::CaseOutcome::Ignored: return "ignored";
    case zarn::harness::CaseOutcome::Measured: return "measured";
  }
  return "?";
}

class EventLog : public zarn::harness::Listener {
 public:
  void run_started(std::size_t cases) override {
    const char* path = std::getenv("SUITES_FIXTURE_EVENTS");
    if (path != nullptr) file_ = std::make_unique<std::ofstream>(path, std::ios::app);
    write("run started: " + std::to_string(cases) + " cases");
  }
  void case_started(const zarn::harness::TestDescriptor& test) override {
    write("started " + std::string(test.name));
  }
  void case_finished(const zarn::harness::CaseEnd& end) override {
    std::string line = "finished " + std::string(end.test.name) + ": " + outcome_name(end.outcome);
    if (!end.message.empty()) line += " (" + std::string(end.message) + ")";
    write(line);
  }
  void run_finished(const zarn::harness::RunTotals& totals) override {
    write("run finished: " + std::to_string(totals.passed) + " passed, " +
          std::to_string(totals.failed) + " failed, " + std::to_string(totals.ignored) +
          " ignored, " + std::to_string(totals.filtered_out) + " filtered out");
    file_.reset();
  }

 private:
  void write(const std::string& line) {
    if (file_) *file_ << line << '\n' << std::flush;
  }
  std::unique_ptr<std::ofstream> file_;
};

HARNESS_LISTENER(EventLog);

void note_setup(const char* what) {
  if (const char* path = std::getenv("SUITES_FIXTURE_SETUPS")) {
    std::ofstream(path, std::ios::app) << what << '\n';
  }
}

}  // namespace

HARNESS_RUN_SETUP() { note_setup("set up the run"); }
HARNESS_RUN_TEARDOWN() { note_setup("tear down the run"); }
HARNESS_SUITE_SETUP("parsing") { note_setup("set up parsing"); }
HARNESS_SUITE_TEARDOWN("parsing") { note_setup("tear down parsing"); }
HARNESS_SUITE_SETUP("database") {
  note_setup("set up database, and fail");
  zarn::harness::fail("no database on this machine");
}
// Never runs: its set-up failed.
HARNESS_SUITE_TEARDOWN("database") { note_setup("tear down database"); }

HARNESS_CASE(reads_rows, "database") { HARNESS_CHECK(false); }
HARNESS_CASE(writes_rows, "database") { HARNESS_CHECK(false); }

HARNESS_CASE(parses_numbers, "parsing", "fast") { HARNESS_CHECK(std::stoi("42") == 42); }

HARNESS_CASE(parses_words, "parsing", "fast,text") { HARNESS_CHECK(std::string("a b").find(' ') == 1); }

HARNESS_CASE(renders_tables, "rendering", "slow") { HARNESS_CHECK(std::string(3, '-') == "---"); }

constexpr int kWidths[] = {1, 80};
HARNESS_VALUES(wraps_at, kWidths, width, "rendering", "fast") { HARNESS_CHECK(width > 0); }

HARNESS_CASE(stands_alone) { HARNESS_CHECK(true); }

// Fails on its third run, and on every one after.
HARNESS_CASE(fails_on_third_run, "", "flaky") {
  const int runs = earlier_runs();
  HARNESS_CHECK(runs < 2);
}
