// Terminal facts on POSIX systems.
#include <sys/ioctl.h>
#include <unistd.h>

#include "terminal.hpp"

namespace zarn::platform {

namespace {
int descriptor(Stream stream) { return stream == Stream::Out ? STDOUT_FILENO : STDERR_FILENO; }
}  // namespace

// isatty returns 0 for a closed descriptor as well as for a file or pipe, so all three count as no
// terminal.
bool is_terminal(Stream stream) { return isatty(descriptor(stream)) == 1; }

std::size_t terminal_columns(Stream stream) {
  if (!is_terminal(stream)) return 0;
  winsize size{};
  if (ioctl(descriptor(stream), TIOCGWINSZ, &size) != 0) return 0;
  // A terminal whose size was never set can report 0 columns, which already means an unknown width
  // here.
  return size.ws_col;
}

}  // namespace zarn::platform
