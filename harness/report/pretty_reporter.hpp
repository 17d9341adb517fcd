// The pretty console report (the default): a line per case, then the sections
// and the summary.
//
//
//   running 2 tests
//   test parse_list ... ok
//   test rejects_garbage - must fail ... FAILED
//   ...
//
// With one worker a case's line is begun ("test NAME ... ") when it starts and
// finished when it ends; with several, the whole line is written when the case
// ends, so lines come in finishing order.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

#include "harness/report/reporter.hpp"
#include "harness/report/run_end.hpp"
#include "harness/report/console_style.hpp"

namespace zarn::harness {

class PrettyReporter : public Reporter {
 public:
  // Writes to `out`, which must outlive the reporter. Never writes elsewhere.
  PrettyReporter(std::ostream& out, ConsoleSettings settings) : out_(out), settings_(settings) {}

  void run_started(std::size_t selected, std::optional<std::uint64_t> shuffle_seed) override;
  void case_started(const TestDescriptor& test) override;
  bool writes_case_start() const override { return settings_.serial; }
  void case_still_running(const TestDescriptor& test, unsigned seconds) override;
  void case_finished(const CaseResult& result) override;
  Keep keep(const CaseResult& result) const override { return kept_for_run_end(result, settings_); }
  void run_finished(const RunCounts& counts, const std::vector<CaseResult>& results) override;

  void list_case(const TestDescriptor& test) override;
  void list_finished(std::size_t tests, std::size_t benchmarks, std::size_t ignored) override;

 private:
  // "test NAME ... ", onto the line being put together.
  void add_case_name(const TestDescriptor& test);
  // Writes the line put together so far and starts a new one.
  void write_line();

  std::ostream& out_;
  ConsoleSettings settings_;
  std::size_t selected_ = 0;
  std::string line_;  // kept, so that its storage serves every line
};

// The start line of a console report, after a blank line:
// "running N tests" (or "test" for one) and " (shuffle seed: S)" when shuffling.
void write_run_start(std::ostream& out, std::size_t selected,
                     std::optional<std::uint64_t> shuffle_seed);

// "test NAME has been running for over N seconds" and a line end.
void write_still_running(std::ostream& out, const TestDescriptor& test, unsigned seconds);

// A listing line: "NAME: test" (or "benchmark") and a line end.
void write_listed_case(std::ostream& out, const TestDescriptor& test);

}  // namespace zarn::harness
