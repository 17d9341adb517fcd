// The JUnit report written to a file besides the console report, for build
// systems that collect one report file from each test process. The file is
// whole or absent: nothing of it is open while cases run, and the document
// goes into it in one piece when the run ends (harness/platform/report_file.hpp).
#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "harness/report/junit_reporter.hpp"
#include "harness/result.hpp"

namespace zarn::harness {

class JunitFile {
 public:
  // Gets `path` ready for the report of a run that starts now: a file already
  // there is removed (a run that ends early must not leave an older run's
  // report behind), and the folder must take a file. `setting` names where the
  // path came from, for messages. Fails saying why, naming the path and the
  // setting. Never prints.
  static Result<JunitFile> prepare(const std::string& path, std::string_view setting);

  // The reporter that builds the document.
  Reporter& reporter() { return *reporter_; }

  // Writes the document the reporter built into the file, whole. Fails saying
  // why, naming the path.
  Result<void> finish();

 private:
  JunitFile(std::string path, std::string_view setting)
      : path_(std::move(path)),
        setting_(setting),
        document_(std::make_unique<std::ostringstream>()),
        reporter_(std::make_unique<JunitReporter>(*document_)) {}
  std::string path_;  // absolute: a case may change the working directory
  std::string_view setting_;
  std::unique_ptr<std::ostringstream> document_;  // held by address: the reporter writes to it
  std::unique_ptr<JunitReporter> reporter_;
};

}  // namespace zarn::harness
