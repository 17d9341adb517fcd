// Placeholder until the grammar lands: every parse fails.
#include "cli/cli.hpp"

namespace cli {

cmdline::Result<Cli> parse_cli(std::span<const std::string_view>) {
  return cmdline::ParseError(cmdline::ParseErrorKind::UnknownSubcommand, "grammar not built yet");
}

}  // namespace cli
