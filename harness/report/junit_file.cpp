// Creating and finishing the JUnit report file.
#include "harness/report/junit_file.hpp"

#include <cerrno>

namespace zarn::harness {

Result<JunitFile> JunitFile::create(const std::string& path) {
  errno = 0;
  auto file = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc |
                                                        std::ios::binary);
  if (!file->is_open()) return file_error("create the JUnit report file", path);
  return JunitFile(std::move(file));
}

bool JunitFile::finish() {
  file_->flush();
  return !file_->fail();
}

}  // namespace zarn::harness
