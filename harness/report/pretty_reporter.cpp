// The pretty console report.
#include "harness/report/pretty_reporter.hpp"

#include <string>

#include "harness/report/run_end.hpp"

namespace zarn::harness {

namespace {

// Prints a test run for a person reading the console: a start line, the case lines, and an ending
// left to write_run_end. A case line is collected in line_ and then written in one go. In serial
// mode the name goes out when the case starts and the outcome when it finishes; otherwise both are
// joined at the finish. run_started has to come before run_finished, which passes on the selected
// count stored there. The start, still-running and listing lines come from free functions that
// need no reporter.
std::string counted(std::size_t count, std::string_view noun) {
  std::string text = std::to_string(count) + ' ';
  text += noun;
  if (count != 1) text += 's';
  return text;
}

Color time_color(TimeClass time_class) {
  // Normal also ends up yellow here, but case_finished turns the marking off for that class.
  return time_class == TimeClass::Critical ? Color::Red : Color::Yellow;
}

}  // namespace

void write_run_start(std::ostream& out, std::size_t selected,
                     std::optional<std::uint64_t> shuffle_seed) {
  out << "\nrunning " << counted(selected, "test");
  // Tests whether a seed is present, not its value, so a seed of 0 is shown too.
  if (shuffle_seed) out << " (shuffle seed: " << *shuffle_seed << ')';
  out << '\n';
}

void write_still_running(std::ostream& out, const TestDescriptor& test, unsigned seconds) {
  out << "test " << test.name << " has been running for over " << seconds << " seconds\n";
}

void write_listed_case(std::ostream& out, const TestDescriptor& test) {
  out << test.name << ": " << (test.is_benchmark() ? "benchmark" : "test") << '\n';
}

void PrettyReporter::run_started(std::size_t selected, std::optional<std::uint64_t> shuffle_seed) {
  selected_ = selected;
  write_run_start(out_, selected, shuffle_seed);
}

void PrettyReporter::add_case_name(const TestDescriptor& test) {
  line_ += "test ";
  line_ += test.name;
  if (test.must_fail.mode != MustFail::Mode::No) line_ += " - must fail";
  line_ += " ... ";
}

void PrettyReporter::write_line() {
  out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
  line_.clear();
}

void PrettyReporter::case_started(const TestDescriptor& test) {
  // When cases overlap, a line begun here could be cut up by the output of another case, so the
  // name waits for case_finished.
  if (!settings_.serial) return;
  add_case_name(test);
  write_line();
}

void PrettyReporter::case_still_running(const TestDescriptor& test, unsigned seconds) {
  write_still_running(out_, test, seconds);
}

// The line is put together first and written at once: one pass through the
// stream per case instead of one per piece.
void PrettyReporter::case_finished(const CaseResult& result) {
  // In serial mode case_started has already written the name and emptied line_, so what is
  // collected from here on continues that line in the stream.
  if (!settings_.serial) add_case_name(*result.test);
  switch (result.outcome) {
    case Outcome::Passed: add_colored(line_, "ok", Color::Green, settings_.color); break;
    case Outcome::Failed: add_colored(line_, "FAILED", Color::Red, settings_.color); break;
    case Outcome::FailedTimeLimit:
      add_colored(line_, "FAILED (time limit exceeded)", Color::Red, settings_.color);
      break;
    case Outcome::Ignored: {
      std::string word = "ignored";
      // With a reason the text reads "ignored, REASON", coloured as one piece; without one it is
      // just "ignored".
      if (auto reason = ignore_reason(result)) {
        word += ", ";
        word += *reason;
      }
      add_colored(line_, word, Color::Yellow, settings_.color);
      break;
    }
    case Outcome::Measured:
      add_colored(line_, "bench", Color::Cyan, settings_.color);
      line_ += ": ";
      line_ += format_measurement(result.bench_ns_per_iter, result.bench_deviation_ns);
      line_ += '\n';
      write_line();
      // A measured case returns early with its own line end, so the execution time below is not
      // added to it.
      return;
  }
  if (settings_.show_times && result.exec_time) {
    std::string time = " <" + format_seconds(*result.exec_time, 3) + '>';
    // Only times outside the normal class are coloured, and only when colour is on.
    bool marked = settings_.color && result.time_class != TimeClass::Normal;
    add_colored(line_, time, time_color(result.time_class), marked);
  }
  line_ += '\n';
  write_line();
}

void PrettyReporter::run_finished(const RunCounts& counts, const std::vector<CaseResult>& results) {
  write_run_end(out_, counts, results, selected_, settings_);
}

void PrettyReporter::list_case(const TestDescriptor& test) { write_listed_case(out_, test); }

void PrettyReporter::list_finished(std::size_t tests, std::size_t benchmarks, std::size_t) {
  // The blank line sets the totals apart from the listed cases; when both counts are zero it is
  // left out and the totals read "0 tests, 0 benchmarks".
  if (tests != 0 || benchmarks != 0) out_ << '\n';
  out_ << counted(tests, "test") << ", " << counted(benchmarks, "benchmark") << '\n';
}

}  // namespace zarn::harness
