// The failure texts of the suite's cases.
#include "cli_parse/messages.hpp"

#include "zarn/cli/render/render.hpp"

namespace cli_parse {

std::string parse_error_message(const zarn::cmdline::ParseError& error) {
  return "the parse returned an error instead of a value: " + zarn::cli::render(error);
}

std::string missing_command_message() {
  return "expected a command, but the parsed command line holds none";
}

// Nothing is put between the two parts, so the prefix must bring its own trailing space, as in
// "expected Live Stop, got ".
std::string variant_mismatch_message(std::string_view prefix, const zarn::cli::Commands& found) {
  std::string message(prefix);
  message += zarn::cli::render(found);
  return message;
}

std::string equality_message(std::string_view found, std::string_view expected) {
  // Both labels are eight characters wide, so the two values start in the same column and
  // differences line up.
  std::string message = "assertion `left == right` failed\n  left: ";
  message += found;
  message += "\n right: ";
  message += expected;
  return message;
}

std::string condition_message(std::string_view condition) {
  std::string message = "assertion failed: ";
  message += condition;
  return message;
}

}  // namespace cli_parse
