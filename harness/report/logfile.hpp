// The log file (deprecated --logfile): one line per finished case, appended as
// cases finish, for tools that read outcomes from a file instead of the report.
// The file is open only while a line is written (harness/platform/report_file.hpp),
// so no case can reach it between two lines.
#pragma once

#include <string>
#include <utility>

#include "harness/report/reporter.hpp"
#include "harness/result.hpp"

namespace zarn::harness {

class LogFile {
 public:
  // Creates the file at `path`, emptying it if it exists. Returns the log, or
  // why the file could not be created (naming the path). Never prints.
  static Result<LogFile> open(const std::string& path);

  // Appends "<outcome> <case name>" and a line end in one write, so the file is
  // complete up to the last finished case even if the process ends abruptly.
  // The outcome is "ok", "failed", "ignored", "ignored: " + the ignore message,
  // "failed: " + the note of a must-fail case that did not fail as expected, or
  // "failed (time limit exceeded)"; a measured benchmark counts as "ok". Line
  // breaks inside a message are written as blanks, so that every case keeps
  // exactly one line.
  void record(const CaseResult& result);

  // True once a write to the file has failed.
  bool failed() const { return failed_; }

 private:
  explicit LogFile(std::string path) : path_(std::move(path)) {}
  std::string path_;  // absolute: a case may change the working directory
  bool failed_ = false;
};

}  // namespace zarn::harness
