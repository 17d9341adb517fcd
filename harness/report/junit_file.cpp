// Creating and finishing the JUnit report file.
#include "harness/report/junit_file.hpp"

#include <cerrno>
#include <cstring>

namespace harness {

std::variant<JunitFile, std::string> JunitFile::create(const std::string& path) {
  errno = 0;
  auto file = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc |
                                                        std::ios::binary);
  if (!file->is_open()) {
    std::string reason = "could not create the JUnit report file " + path;
    if (errno != 0) {
      reason += ": ";
      reason += std::strerror(errno);
    }
    return reason;
  }
  return JunitFile(std::move(file));
}

bool JunitFile::finish() {
  file_->flush();
  return !file_->fail();
}

}  // namespace harness
