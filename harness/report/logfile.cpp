// The log file's line format.
#include "harness/report/logfile.hpp"

#include <cerrno>
#include <string_view>
#include <utility>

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
  errno = 0;
  std::ofstream file(path, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!file.is_open()) return file_error("create the log file", path);
  return LogFile(std::move(file));
}

void LogFile::record(const CaseResult& result) {
  file_ << outcome_text(result) << ' ' << result.test->name << '\n';
  file_.flush();
}

}  // namespace zarn::harness
