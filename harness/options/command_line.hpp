// Reading the harness's command line and the environment settings that go with
// it into `Options`. Pure functions of their inputs: the environment is passed
// in as a lookup, so tests can give any settings without touching the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "harness/options/environment.hpp"
#include "harness/options/options.hpp"
#include "harness/result.hpp"

namespace zarn::harness {

// -h or --help: the text to print on the standard output (status 0).
struct ShowHelp {
  std::string text;
};

// Why a command line starts no run (status 101). Users read the two kinds
// differently, so the entry prints them differently.
struct CommandLineError {
  enum class Kind : std::uint8_t {
    // A word of the command line is unknown, malformed or not allowed, or a
    // setting of the harness's own beyond the usual list (the time limit of
    // worker processes, a build system's sharding) is bad: printed as
    // "error: " + message on the error stream, one line that names the
    // setting, quotes its value and says what it should be.
    Refused,
    // A setting of the usual list (worker count, shuffle seed, time
    // thresholds, stack size) is bad: printed as a failure notice carrying
    // the message, the form these settings have always had.
    BadSetting,
  };
  Kind kind = Kind::Refused;
  std::string message;
};

// Help is an answer the user asked for, not a failure, so it stands beside the options.
using CommandLineRequest = std::variant<Options, ShowHelp>;
using CommandLineOutcome = Result<CommandLineRequest, CommandLineError>;

// Reads `args` (args[0] is the program's path, as given) and the settings that
// the command line's processing consults. Never prints, never exits.
CommandLineOutcome read_command_line(std::span<const std::string> args, const Environment& env);

// The worker-count setting, read when a run starts without --test-threads:
// nothing when it is unset, the count when it is valid.
Result<std::optional<std::size_t>> worker_count_setting(const Environment& env);

}  // namespace zarn::harness
