// Writing to the standard streams with stdio, and the per-stream layout.
#include "console.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "zarn/cli/render/escape.hpp"
#include "zarn/cmdline/command_tree.hpp"

namespace zarn {

namespace {
// Writes through stdio and decides per stream how text should look, asking the platform layer
// whether the stream is a terminal and how wide it is.
std::FILE* file_of(Stream stream) { return stream == Stream::Out ? stdout : stderr; }
}  // namespace

int write_text(Stream stream, std::string_view text) {
  std::FILE* file = file_of(stream);
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // The flush runs even after a short write, and its result counts because a buffered fwrite can
  // succeed although the reader has gone.
  if (std::fflush(file) == 0 && written) return 0;
  // errno was cleared before writing, so a leftover value is not reported; EIO fills in when none
  // was set, keeping 0 for success.
  return errno != 0 ? errno : EIO;
}

zarn::cmdline::Styling styling_for(Stream stream) {
  const char* no_color = std::getenv("NO_COLOR");
  const bool refused = no_color != nullptr && no_color[0] != '\0';
  return !refused && platform::is_terminal(stream) ? zarn::cmdline::Styling::Colored : zarn::cmdline::Styling::Plain;
}

zarn::cmdline::ParseError shown_on(Stream stream, const zarn::cmdline::ParseError& error) {
  if (!platform::is_terminal(stream)) return error;
  std::string message;
  zarn::cli::append_controls_escaped_utf8(message, error.message());
  return error.with_message(std::move(message));
}

std::size_t help_width_for(Stream stream) {
  const std::size_t columns = platform::terminal_columns(stream);
  return columns != 0 ? columns : zarn::cmdline::CommandTree::kDefaultHelpWidth;
}

}  // namespace zarn
