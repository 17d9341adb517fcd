// The JUnit report written to a file besides the console report, for build
// systems that collect one report file from each test process.
#pragma once

#include <fstream>
#include <memory>
#include <string>

#include "harness/report/junit_reporter.hpp"
#include "harness/result.hpp"

namespace zarn::harness {

class JunitFile {
 public:
  // Creates the file at `path`, emptying it if it exists. Returns the open
  // report, or why the file could not be created (naming the path). Never
  // prints.
  static Result<JunitFile> create(const std::string& path);

  // The reporter that writes the document into the file.
  Reporter& reporter() { return *reporter_; }

  // Flushes the file; true when every write to it succeeded.
  bool finish();

 private:
  explicit JunitFile(std::unique_ptr<std::ofstream> file)
      : file_(std::move(file)), reporter_(std::make_unique<JunitReporter>(*file_)) {}
  std::unique_ptr<std::ofstream> file_;  // held by address: the reporter writes to it
  std::unique_ptr<JunitReporter> reporter_;
};

}  // namespace zarn::harness
