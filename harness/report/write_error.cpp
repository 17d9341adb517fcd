// Diagnostics of failed writes, from the C library's error number.
#include "harness/report/write_error.hpp"

#include <cerrno>
#include <cstring>

namespace zarn::harness {

void forget_last_error() { errno = 0; }

std::string describe_write_error() {
  int code = errno;
  if (code == 0) return "the stream refused the write";
  return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")";
}

}  // namespace zarn::harness
