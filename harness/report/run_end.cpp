// Sections and summary at the end of a console report.
#include "harness/report/run_end.hpp"

#include <algorithm>
#include <string>
#include <string_view>

namespace zarn::harness {

namespace {

// A section shows for each case its captured output and, for a must-fail case
// that did not fail as expected, the note saying so. Written straight to the
// stream: an output may be very large, and is never copied here.
bool shows_something(const CaseResult& result) { return !result.captured.empty() || !result.note.empty(); }

void write_section(std::ostream& out, std::string_view heading,
                   const std::vector<const CaseResult*>& cases) {
  out << '\n' << heading << ":\n";
  std::vector<std::string_view> names;
  bool first_shown = true;
  for (const CaseResult* result : cases) {
    names.push_back(result->test->name);
    if (!shows_something(*result)) continue;
    if (first_shown) out << '\n';
    first_shown = false;
    out << "---- " << result->test->name << " stdout ----\n" << result->captured;
    if (!result->note.empty()) out << "note: " << result->note;
    out << '\n';
  }
  out << '\n' << heading << ":\n";
  std::sort(names.begin(), names.end());
  for (std::string_view name : names) out << "    " << name << '\n';
}

std::vector<const CaseResult*> with_outcome(const std::vector<CaseResult>& results,
                                            Outcome outcome) {
  std::vector<const CaseResult*> chosen;
  for (const CaseResult& result : results) {
    if (result.outcome == outcome) chosen.push_back(&result);
  }
  return chosen;
}

}  // namespace

Keep kept_for_run_end(const CaseResult& result, const ConsoleSettings& settings) {
  switch (result.outcome) {
    case Outcome::Failed:
    case Outcome::FailedTimeLimit: return Keep::Everything;
    case Outcome::Passed: return settings.show_output ? Keep::Everything : Keep::Nothing;
    case Outcome::Ignored: return Keep::WithoutOutput;
    case Outcome::Measured: return Keep::Nothing;
  }
  return Keep::Everything;
}

void write_run_end(std::ostream& out, const RunCounts& counts,
                   const std::vector<CaseResult>& results, std::size_t selected,
                   const ConsoleSettings& settings) {
  if (settings.show_output) write_section(out, "successes", with_outcome(results, Outcome::Passed));
  if (counts.failed != 0) {
    auto failures = with_outcome(results, Outcome::Failed);
    if (!failures.empty()) write_section(out, "failures", failures);
    auto time_failures = with_outcome(results, Outcome::FailedTimeLimit);
    if (!time_failures.empty()) write_section(out, "failures (time limit exceeded)", time_failures);
  }

  out << "\ntest result: ";
  if (counts.failed == 0) {
    write_colored(out, "ok", Color::Green, settings.color);
  } else {
    write_colored(out, "FAILED", Color::Red, settings.color);
  }
  out << ". " << counts.passed << " passed; " << counts.failed << " failed; " << counts.ignored
      << " ignored; " << counts.measured << " measured; " << counts.filtered_out
      << " filtered out; finished in " << format_seconds(counts.elapsed, 2) << "\n\n";

  // A run of one ignored case says why it was ignored, for whoever asked for
  // exactly that case.
  auto ignored = with_outcome(results, Outcome::Ignored);
  if (selected == 1 && ignored.size() == 1) {
    if (auto reason = ignore_reason(*ignored.front())) {
      out << "test: " << ignored.front()->test->name << ", ignore_message: " << *reason << "\n\n";
    }
  }
}

}  // namespace zarn::harness
