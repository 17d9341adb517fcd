// Reading the harness's command line and the environment settings that go with
// it into `Options`. Pure functions of their inputs: the environment is passed
// in as a lookup, so tests can give any settings without touching the process.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "harness/options/environment.hpp"
#include "harness/options/options.hpp"

namespace harness {

// -h or --help: the text to print on the standard output (status 0).
struct ShowHelp {
  std::string text;
};
// A refused command line: printed as "error: " + message on the error stream (status 101).
struct Refusal {
  std::string message;
};

using CommandLineOutcome = std::variant<Options, ShowHelp, Refusal, SettingFailure>;

// Reads `args` (args[0] is the program's path, as given) and the settings that
// the command line's processing consults. Never prints, never exits.
CommandLineOutcome read_command_line(std::span<const std::string> args, const Environment& env);

// The worker-count setting, read when a run starts without --test-threads:
// nothing when it is unset, the count when it is valid.
std::variant<std::optional<std::size_t>, SettingFailure> worker_count_setting(
    const Environment& env);

}  // namespace harness
