// Extraction: turning the match result of a parse into `Cli`, `Commands` and
// `LiveCommands` values, by the typed declarations of their variants
// (zarn/cmdline/extract.hpp).
#include <optional>
#include <string_view>
#include <utility>

#include "extract_cli.hpp"
#include "zarn/cli/values.hpp"
#include "zarn/cmdline/extract.hpp"

namespace zarn::cli {

namespace {

using zarn::cmdline::Matches;
using zarn::cmdline::ParseError;
using zarn::cmdline::Result;

// The public entries build the value in place and hand it back whole.
template <class Union>
Result<Union> extracted(Matches& matches) {
  Union out;
  if (std::optional<ParseError> failure = zarn::cmdline::extract_union_into(matches, out)) {
    return std::move(*failure);
  }
  return out;
}

}  // namespace

bool Commands::is_known_name(std::string_view name) { return zarn::cmdline::is_command_of<Commands>(name); }

Result<Commands> Commands::from_matches(Matches& matches) { return extracted<Commands>(matches); }

Result<LiveCommands> LiveCommands::from_matches(Matches& matches) { return extracted<LiveCommands>(matches); }

Result<Cli> Cli::from_matches(Matches& matches) {
  Result<Cli> result{Cli{}};
  if (std::optional<ParseError> failure = extract_cli(matches, result.value())) result = std::move(*failure);
  return result;
}

std::optional<ParseError> extract_cli(Matches& matches, Cli& out) {
  const std::optional<std::string_view> name = matches.subcommand_name();
  if (!name || !Commands::is_known_name(*name)) return std::nullopt;
  return zarn::cmdline::extract_union_into(matches, out.command);
}

}  // namespace zarn::cli
