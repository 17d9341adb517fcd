// Getting the JUnit report file ready, and writing it whole.
#include "harness/report/junit_file.hpp"

#include <filesystem>
#include <system_error>

#include "harness/platform/report_file.hpp"

namespace zarn::harness {

namespace {

// Readies the report's path before the run and stores the buffered document there afterwards.
// Failures in either step go through one message builder, which names the path and the setting.
Error file_failure(std::string_view doing, const std::string& path, std::string_view setting,
                   const std::string& reason) {
  return {"could not " + std::string(doing) + " the JUnit report file " + path + " (" +
          std::string(setting) + "): " + reason};
}

}  // namespace

Result<JunitFile> JunitFile::prepare(const std::string& path, std::string_view setting) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) return file_failure("create", path, setting, error.message());
  Result<void> cleared = platform::clear_for_whole_file(absolute.string());
  if (!cleared) return file_failure("create", path, setting, cleared.error());
  return JunitFile(absolute.string(), setting);
}

Result<void> JunitFile::finish() {
  // Call this after the reporter's run_finished or list_finished: it writes nothing into the
  // buffer earlier, so the text would still be empty.
  Result<void> written = platform::write_whole_file(path_, document_->str());
  if (!written) return file_failure("write", path_, setting_, written.error());
  return {};
}

}  // namespace zarn::harness
