// The JSON report (experimental): one JSON object per line, written and flushed
// as each event arrives, for programs that follow a run as it happens.
//
// Lines of a run:
//   {"type":"suite","event":"started","test_count":N[,"shuffle_seed":S]}
//   {"type":"test","event":"started","name":..}                       per case
//   {"type":"test","name":..,"event":"ok"|"failed"|"ignored"|"timeout"
//    [,"exec_time":seconds][,"stdout":captured][,"message":..]}       per case
//   {"type":"bench","name":..,"median":ns,"deviation":ns}             per measured benchmark
//   {"type":"suite","event":"ok"|"failed","passed":..,"failed":..,"ignored":..,
//    "measured":..,"filtered_out":..,"exec_time":seconds}
// "timeout" is the result of a case that failed by the time limit. "stdout" is
// present whenever the case printed something, whatever its outcome; "message"
// is the failure message, or the ignore message of an ignored case. A case that
// is still running produces no line: the format has no event for it.
//
// Lines of a listing:
//   {"type":"suite","event":"discovery"}
//   {"type":"test"|"bench","event":"discovered","name":..,"ignore":bool,
//    "ignore_message":..,"source_path":..,"start_line":..,"start_col":..,
//    "end_line":..,"end_col":..}                                      per case
//   {"type":"suite","event":"completed","tests":..,"benchmarks":..,"total":..,"ignored":..}
// "ignore_message" is "" when the case has none; the span is the case's name
// where it is declared, so it ends on the line it starts on.
#pragma once

#include <ostream>

#include "harness/report/reporter.hpp"

namespace zarn::harness {

class JsonReporter : public Reporter {
 public:
  // Writes to `out`, which must outlive the reporter. Never writes elsewhere.
  explicit JsonReporter(std::ostream& out) : out_(out) {}

  void run_started(std::size_t selected, std::optional<std::uint64_t> shuffle_seed) override;
  void case_started(const TestDescriptor& test) override;
  void case_still_running(const TestDescriptor& test, unsigned seconds) override;
  void case_finished(const CaseResult& result) override;
  // Every event is written as it happens; nothing waits for the end.
  Keep keep(const CaseResult&) const override { return Keep::Nothing; }
  void run_finished(const RunCounts& counts, const std::vector<CaseResult>& results) override;

  void list_started() override;
  void list_case(const TestDescriptor& test) override;
  void list_finished(std::size_t tests, std::size_t benchmarks, std::size_t ignored) override;

 private:
  std::ostream& out_;
};

}  // namespace zarn::harness
