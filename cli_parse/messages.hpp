// The five texts with which a case of the suite fails. Each is built once here
// so every case words the same failure the same way.
#pragma once

#include <string>
#include <string_view>

#include "zarn/cli/values.hpp"
#include "zarn/cmdline/parse_error.hpp"

namespace cli_parse {

// The parse of a case's argument vector failed: a fixed line, ": ", and the
// rendering of the error.
std::string parse_error_message(const zarn::cmdline::ParseError& error);

// The parse succeeded but named no command: a fixed line, nothing appended.
std::string missing_command_message();

// The command is of another variant than the case expects: `prefix` (such as
// "expected Ring, got ") immediately followed by the rendering of the whole
// command found.
std::string variant_mismatch_message(std::string_view prefix, const zarn::cli::Commands& found);

// A field differs from the expected value. Takes both sides already rendered,
// the value found first. Three lines, no line end after the last:
//   assertion `left == right` failed
//     left: <found>
//    right: <expected>
std::string equality_message(std::string_view found, std::string_view expected);

// A condition does not hold: "assertion failed: " + its text (e.g. "!deferred").
std::string condition_message(std::string_view condition);

}  // namespace cli_parse
