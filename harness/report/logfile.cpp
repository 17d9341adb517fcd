// The log file's line format.
#include "harness/report/logfile.hpp"

#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "harness/platform/report_file.hpp"

namespace zarn::harness {

namespace {

// Line ends inside a message would split a case's record over several lines.
std::string one_line(std::string_view text) {
  std::string line(text);
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return line;
}

std::string outcome_text(const CaseResult& result) {
  switch (result.outcome) {
    case Outcome::Passed:
    case Outcome::Measured:
      return "ok";
    case Outcome::FailedTimeLimit:
      return "failed (time limit exceeded)";
    case Outcome::Ignored:
      if (auto reason = ignore_reason(result)) return "ignored: " + one_line(*reason);
      return "ignored";
    case Outcome::Failed:
      // Only a must-fail case's note is short and ours; an ordinary failure's
      // message is shown in the report, not in the log.
      if (!result.note.empty()) return "failed: " + one_line(result.note);
      return "failed";
  }
  return "failed";
}

}  // namespace

Result<LogFile> LogFile::open(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) return Error{"could not create the log file " + path + ": " + error.message()};
  if (Result<void> made = platform::create_empty_file(absolute.string()); !made) {
    return Error{"could not create the log file " + path + ": " + made.error()};
  }
  return LogFile(absolute.string());
}

void LogFile::record(const CaseResult& result) {
  if (failed_) return;
  std::string line = outcome_text(result);
  line += ' ';
  line += result.test->name;
  line += '\n';
  failed_ = !platform::append_to_file(path_, line);
}

}  // namespace zarn::harness
