// The `zarn` program: reads its command line with the zarn grammar, then runs
// the handler of the command it names (zarn/handlers.hpp).
//
//   help and version asked for   the text on the standard output, status 0
//   no command (bare `zarn`)     the command's help on the standard error, status 2
//   any other refusal            "error: ...", a tip where one helps, the usage line
//                                and a hint, on the standard error, status 2 (on a
//                                terminal, control characters of the user's words
//                                escaped)
//   a failed write to stdout     status 1 (silent when the reader went away)
#include <span>
#include <string_view>
#include <vector>

#include "zarn/cli/cli.hpp"
#include "zarn/console.hpp"
#include "zarn/exit_status.hpp"
#include "zarn/handlers.hpp"
#include "zarn/output_failure.hpp"

namespace {

using zarn::cmdline::ParseError;
using zarn::cmdline::ParseErrorKind;
using zarn::Stream;

int show(Stream stream, std::string_view text, int status) {
  const int error = zarn::write_text(stream, text);
  if (error != 0 && stream == Stream::Out) return zarn::output_failed(error);
  return status;
}

// The help of a bare command goes to the standard error, laid out for it.
int show_bare_help(std::span<const std::string_view> items, const ParseError& error) {
  const std::size_t width = zarn::help_width_for(Stream::Err);
  if (width == zarn::help_width_for(Stream::Out)) return show(Stream::Err, error.message(), zarn::kUsageError);
  zarn::cmdline::Result<zarn::cli::Cli> again = zarn::cli::parse_cli(items, width);
  const ParseError& relaid = again.ok() ? error : again.error();
  return show(Stream::Err, relaid.message(), zarn::kUsageError);
}

int refuse(std::span<const std::string_view> items, const ParseError& error) {
  switch (error.kind()) {
    case ParseErrorKind::HelpRequested:
    case ParseErrorKind::VersionRequested:
      return show(Stream::Out, error.message(), zarn::kSuccess);
    case ParseErrorKind::HelpOnBareCommand:
      return show_bare_help(items, error);
    default:
      return show(Stream::Err, zarn::shown_on(Stream::Err, error).render(zarn::styling_for(Stream::Err)),
                  zarn::kUsageError);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> items(argv, argv + argc);
  zarn::cmdline::Result<zarn::cli::Cli> parsed = zarn::cli::parse_cli(items, zarn::help_width_for(Stream::Out));
  if (!parsed) return refuse(items, parsed.error());
  const std::optional<zarn::cli::Commands>& command = parsed.value().command;
  if (!command) {
    // Only `zarn --` names no command: answer it like a bare `zarn`.
    const std::string_view program[] = {items.empty() ? std::string_view("zarn") : items.front()};
    zarn::cmdline::Result<zarn::cli::Cli> bare = zarn::cli::parse_cli(program, zarn::help_width_for(Stream::Err));
    if (!bare) return refuse(program, bare.error());
    return zarn::kUsageError;
  }
  return zarn::dispatch(*command);
}
