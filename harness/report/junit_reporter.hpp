// The JUnit report (experimental): one XML document for the whole run, written
// at its end because the root element carries the totals.
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <testsuites><testsuite name="test" package="test" id="0" errors="0"
//     failures=".." tests=".." skipped="..">
//     <testcase classname=".." name=".." time="seconds"/>            a passing case
//     <testcase ...><system-out>output</system-out></testcase>       one that printed
//     <testcase ...><failure type="assert" message="..">output</failure></testcase>
//     <testcase ...><skipped message=".."/></testcase>               an ignored case
//     <system-out/><system-err/>
//   </testsuite></testsuites>
// (written without the line breaks shown here). Cases appear in finishing order.
// A case name with a path, "word/alpha", is split at its first slash into
// classname "word" and name "alpha", as JUnit readers group cases by class;
// any other name ("a::b", "trim") is kept whole, with the classname "test", the
// name of the one suite. "time" has three decimals, "0.000" when the case
// did not run. A failure's message is the case's failure message ("time limit
// exceeded" for a time-limit failure), left out when there is none; a benchmark
// that was measured counts as a passing case.
//
// A listing (--list) has no results to report, so it writes only the empty
// document `<testsuites/>`, which JUnit readers accept.
#pragma once

#include <ostream>

#include "harness/report/reporter.hpp"

namespace zarn::harness {

class JunitReporter : public Reporter {
 public:
  // Writes to `out`, which must outlive the reporter. Never writes elsewhere.
  explicit JunitReporter(std::ostream& out) : out_(out) {}

  void run_started(std::size_t selected, std::optional<std::uint64_t> shuffle_seed) override;
  void case_started(const TestDescriptor& test) override;
  bool writes_case_start() const override { return false; }
  void case_still_running(const TestDescriptor& test, unsigned seconds) override;
  void case_finished(const CaseResult& result) override;
  // The whole document is written at the end, output included.
  Keep keep(const CaseResult&) const override { return Keep::Everything; }
  void run_finished(const RunCounts& counts, const std::vector<CaseResult>& results) override;

  void list_case(const TestDescriptor& test) override;
  void list_finished(std::size_t tests, std::size_t benchmarks, std::size_t ignored) override;

 private:
  std::ostream& out_;
};

}  // namespace zarn::harness
