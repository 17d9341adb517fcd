// Sections and summary at the end of a console report.
#include "harness/report/run_end.hpp"

#include <algorithm>
#include <string>
#include <string_view>

namespace harness {

namespace {

// What a section shows for one case: its captured output, and for a must-fail
// case that did not fail as expected, the note saying so.
std::string shown_output(const CaseResult& result) {
  std::string text = result.captured;
  if (!result.note.empty()) text += "note: " + result.note;
  return text;
}

void write_section(std::ostream& out, std::string_view heading,
                   const std::vector<const CaseResult*>& cases) {
  out << '\n' << heading << ":\n";
  std::string outputs;
  std::vector<std::string_view> names;
  for (const CaseResult* result : cases) {
    names.push_back(result->test->name);
    std::string shown = shown_output(*result);
    if (shown.empty()) continue;
    outputs += "---- ";
    outputs += result->test->name;
    outputs += " stdout ----\n" + shown + '\n';
  }
  if (!outputs.empty()) out << '\n' << outputs;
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
  if (selected == 1 && ignored.size() == 1 && ignored.front()->test->ignore_message) {
    out << "test: " << ignored.front()->test->name
        << ", ignore_message: " << *ignored.front()->test->ignore_message << "\n\n";
  }
}

}  // namespace harness
