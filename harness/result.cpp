// The message of a file the run could not create or open.
#include "harness/result.hpp"

#include <cerrno>
#include <cstring>

namespace zarn::harness {

Error file_error(std::string_view doing, const std::string& path) {
  std::string message = "could not ";
  message += doing;
  message += ' ';
  message += path;
  if (errno != 0) {
    message += ": ";
    message += std::strerror(errno);
  }
  return {std::move(message)};
}

}  // namespace zarn::harness
