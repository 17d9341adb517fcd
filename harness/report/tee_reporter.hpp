// Two reports of one run: every event goes to both, the first one first.
#pragma once

#include <algorithm>
#include <memory>

#include "harness/report/reporter.hpp"

namespace zarn::harness {

class TeeReporter : public Reporter {
 public:
  // Owns `first`; `second` must outlive this reporter.
  TeeReporter(std::unique_ptr<Reporter> first, Reporter& second)
      : first_(std::move(first)), second_(second) {}

  // Both reports see the run's end, so the run keeps what either still needs.
  Keep keep(const CaseResult& result) const override {
    return std::max(first_->keep(result), second_.keep(result));
  }
  void run_started(std::size_t selected, std::optional<std::uint64_t> shuffle_seed) override;
  void case_started(const TestDescriptor& test) override;
  bool writes_case_start() const override {
    return first_->writes_case_start() || second_.writes_case_start();
  }
  void case_still_running(const TestDescriptor& test, unsigned seconds) override;
  void case_finished(const CaseResult& result) override;
  void run_finished(const RunCounts& counts, const std::vector<CaseResult>& results) override;
  void list_started() override;
  void list_case(const TestDescriptor& test) override;
  void list_finished(std::size_t tests, std::size_t benchmarks, std::size_t ignored) override;

 private:
  std::unique_ptr<Reporter> first_;
  Reporter& second_;
};

}  // namespace zarn::harness
