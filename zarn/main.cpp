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
#include <string>
#include <string_view>
#include <vector>

#include "zarn/cli/cli.hpp"
#include "zarn/cli/cli_command.hpp"
#include "zarn/cmdline/help_format.hpp"
#include "zarn/cmdline/parse_args.hpp"
#include "console.hpp"
#include "exit_status.hpp"
#include "handlers.hpp"
#include "output_failure.hpp"
#include "platform/startup.hpp"

namespace {

using zarn::cmdline::ParseError;
using zarn::cmdline::ParseErrorKind;
using zarn::Stream;

int show(Stream stream, std::string_view text, int status) {
  const int error = zarn::write_text(stream, text);
  if (error != 0 && stream == Stream::Out) return zarn::output_failed(error);
  return status;
}

int refuse(const ParseError& error) {
  switch (error.kind()) {
    case ParseErrorKind::HelpRequested:
    case ParseErrorKind::VersionRequested:
      return show(Stream::Out, error.message(), zarn::kSuccess);
    case ParseErrorKind::HelpOnBareCommand:
      // The help of a bare command goes to the standard error, laid out for it.
      return show(Stream::Err, error.request_text(zarn::help_width_for(Stream::Err)), zarn::kUsageError);
    default:
      return show(Stream::Err, zarn::shown_on(Stream::Err, error).render(zarn::styling_for(Stream::Err)),
                  zarn::kUsageError);
  }
}

// Only `zarn --` names no command: it is answered like a bare `zarn`, with
// the root's help on the standard error.
int answer_without_command(std::string_view program) {
  const zarn::cmdline::CommandTree& tree = zarn::cli::cli_tree();
  zarn::cmdline::Invocation invocation;
  invocation.program = zarn::cmdline::program_name(program);
  invocation.help_width = zarn::help_width_for(Stream::Err);
  return show(Stream::Err, zarn::cmdline::help_text(tree, tree.root_id(), invocation), zarn::kUsageError);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> words = zarn::platform::start_up(argc, argv);
  const std::vector<std::string_view> items(words.begin(), words.end());
  zarn::cmdline::Result<zarn::cli::Cli> parsed = zarn::cli::parse_cli(items, zarn::help_width_for(Stream::Out));
  if (!parsed) return refuse(parsed.error());
  const std::optional<zarn::cli::Commands>& command = parsed.value().command;
  if (!command) return answer_without_command(items.empty() ? std::string_view() : items.front());
  return zarn::dispatch(*command);
}
