// Forwarding each event to both reports.
#include "harness/report/tee_reporter.hpp"

namespace zarn::harness {

// Passes each event on to the owned report and then to the borrowed one, within the same call and
// with the same arguments, so both see the same order of events.
void TeeReporter::run_started(std::size_t selected, std::optional<std::uint64_t> shuffle_seed) {
  first_->run_started(selected, shuffle_seed);
  second_.run_started(selected, shuffle_seed);
}

void TeeReporter::case_started(const TestDescriptor& test) {
  first_->case_started(test);
  second_.case_started(test);
}

void TeeReporter::case_still_running(const TestDescriptor& test, unsigned seconds) {
  first_->case_still_running(test, seconds);
  second_.case_still_running(test, seconds);
}

void TeeReporter::case_finished(const CaseResult& result) {
  first_->case_finished(result);
  second_.case_finished(result);
}

// Both get the same `results`, kept by the larger of their two `keep` answers: if one says Nothing
// and the other Everything, the first still receives the whole case and must pick out what it
// shows.
void TeeReporter::run_finished(const RunCounts& counts, const std::vector<CaseResult>& results) {
  first_->run_finished(counts, results);
  second_.run_finished(counts, results);
}

// The base class has an empty default for this event, so without this override neither report
// would learn that a listing begins, and the compiler would not object.
void TeeReporter::list_started() {
  first_->list_started();
  second_.list_started();
}

void TeeReporter::list_case(const TestDescriptor& test) {
  first_->list_case(test);
  second_.list_case(test);
}

void TeeReporter::list_finished(std::size_t tests, std::size_t benchmarks, std::size_t ignored) {
  first_->list_finished(tests, benchmarks, ignored);
  second_.list_finished(tests, benchmarks, ignored);
}

}  // namespace zarn::harness
