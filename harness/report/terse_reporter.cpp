// The terse console report.
#include "harness/report/terse_reporter.hpp"

#include "harness/report/pretty_reporter.hpp"
#include "harness/report/run_end.hpp"

namespace zarn::harness {

void TerseReporter::run_started(std::size_t selected, std::optional<std::uint64_t> shuffle_seed) {
  selected_ = selected;
  write_run_start(out_, selected, shuffle_seed);
}

void TerseReporter::case_started(const TestDescriptor&) {}

void TerseReporter::case_still_running(const TestDescriptor& test, unsigned seconds) {
  write_still_running(out_, test, seconds);
}

void TerseReporter::write_progress() {
  out_ << ' ' << finished_ << '/' << selected_ << '\n';
  column_ = 0;
}

void TerseReporter::write_mark(std::string_view mark, Color color) {
  write_colored(out_, mark, color, settings_.color);
  ++finished_;
  // Ending lines regularly lets line-buffered readers show progress.
  if (++column_ == kMarksPerLine) write_progress();
}

void TerseReporter::write_failed(const TestDescriptor& test) {
  // A failed case gets a line of its own, named, so that it is seen at once;
  // a line that holds no characters needs no progress mark first.
  if (column_ != 0) write_progress();
  ++finished_;
  out_ << test.name << " --- ";
  write_colored(out_, "FAILED", Color::Red, settings_.color);
  out_ << '\n';
}

void TerseReporter::case_finished(const CaseResult& result) {
  switch (result.outcome) {
    case Outcome::Passed: write_mark(".", Color::Green); break;
    case Outcome::Ignored: write_mark("i", Color::Yellow); break;
    case Outcome::Failed:
    case Outcome::FailedTimeLimit: write_failed(*result.test); break;
    case Outcome::Measured:
      if (!settings_.serial) out_ << "test " << result.test->name << " ... ";
      write_colored(out_, "bench", Color::Cyan, settings_.color);
      out_ << ": " << format_measurement(result.bench_ns_per_iter, result.bench_deviation_ns)
           << '\n';
      break;
  }
}

void TerseReporter::run_finished(const RunCounts& counts, const std::vector<CaseResult>& results) {
  write_run_end(out_, counts, results, selected_, settings_);
}

void TerseReporter::list_case(const TestDescriptor& test) { write_listed_case(out_, test); }

void TerseReporter::list_finished(std::size_t, std::size_t, std::size_t) {}

}  // namespace zarn::harness
