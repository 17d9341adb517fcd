// The quiet end of a closed pipe, and the one-line notice of other failures.
#include "output_failure.hpp"

#include <cerrno>
#include <cstring>
#include <string>

#include "console.hpp"
#include "exit_status.hpp"

namespace zarn {

int output_failed(int error_number) {
  if (error_number != EPIPE) {
    std::string notice = "zarn: cannot write to the standard output: ";
    notice += std::strerror(error_number);
    notice += '\n';
    write_text(Stream::Err, notice);
  }
  return kOutputFailed;
}

}  // namespace zarn
