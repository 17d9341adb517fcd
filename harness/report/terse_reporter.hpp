// The terse console report (--format terse, -q): one character per finished
// case, a line of its own for each failed case, then the same sections and
// summary as the pretty report.
//
//
//   running 200 tests
//   ....................................................................................... 87/200
//   ......i.....
//   parse_list --- FAILED
//   ...
//
// A line of characters ends with its progress mark " DONE/SELECTED" once it
// holds 87 characters; a failed case first ends a line that holds any.
#pragma once

#include <cstddef>
#include <ostream>
#include <string_view>

#include "harness/report/reporter.hpp"
#include "harness/report/run_end.hpp"
#include "harness/report/console_style.hpp"

namespace zarn::harness {

class TerseReporter : public Reporter {
 public:
  // How many characters a line holds before its progress mark ends it.
  static constexpr std::size_t kMarksPerLine = 87;

  // Writes to `out`, which must outlive the reporter. Never writes elsewhere.
  TerseReporter(std::ostream& out, ConsoleSettings settings) : out_(out), settings_(settings) {}

  void run_started(std::size_t selected, std::optional<std::uint64_t> shuffle_seed) override;
  void case_started(const TestDescriptor& test) override;
  bool writes_case_start() const override { return false; }
  void case_still_running(const TestDescriptor& test, unsigned seconds) override;
  void case_finished(const CaseResult& result) override;
  Keep keep(const CaseResult& result) const override { return kept_for_run_end(result, settings_); }
  void run_finished(const RunCounts& counts, const std::vector<CaseResult>& results) override;

  void list_case(const TestDescriptor& test) override;
  void list_finished(std::size_t tests, std::size_t benchmarks, std::size_t ignored) override;

 private:
  void write_mark(std::string_view mark, Color color);
  void write_failed(const TestDescriptor& test);
  void write_progress();

  std::ostream& out_;
  ConsoleSettings settings_;
  std::size_t selected_ = 0;
  std::size_t finished_ = 0;  // cases reported so far
  std::size_t column_ = 0;    // characters on the current line
};

}  // namespace zarn::harness
