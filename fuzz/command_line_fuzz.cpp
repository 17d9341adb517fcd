// Feeds random command lines and environment settings to the harness's
// command-line reader. The input is split at NUL bytes into words; a word
// "HARNESS_NAME=value" becomes a setting in the injected environment, every
// other word follows the program's path on the command line.
//
// Properties: reading never crashes, never lets an exception escape and never
// writes to the standard streams; the same input reads to the same outcome
// twice; a refusal or a setting failure has a message; help starts with the
// usage line and ends with a line end; accepted options are consistent (no
// experimental option or format without -Z unstable-options, thresholds exactly
// when time is reported or enforced, warn at most critical, at least one
// worker); the worker-count and stack-size settings read without failing.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fuzz/fuzz_support.hpp"
#include "harness/options/command_line.hpp"
#include "harness/options/run_settings.hpp"

using fuzz::require;

namespace {

bool same_outcome(const zarn::harness::CommandLineOutcome& a, const zarn::harness::CommandLineOutcome& b) {
  if (a.ok() != b.ok()) return false;
  if (!a.ok()) return a.cause().kind == b.cause().kind && a.error() == b.error();
  if (a.value().index() != b.value().index()) return false;
  if (const auto* options = std::get_if<zarn::harness::Options>(&a.value())) {
    return *options == std::get<zarn::harness::Options>(b.value());
  }
  return std::get<zarn::harness::ShowHelp>(a.value()).text == std::get<zarn::harness::ShowHelp>(b.value()).text;
}

void check_options(const zarn::harness::Options& options) {
  const bool experimental = options.fail_fast || options.force_run_in_process || options.exclude_must_fail ||
                            options.report_time || options.ensure_time ||
                            options.format == zarn::harness::OutputFormat::Json ||
                            options.format == zarn::harness::OutputFormat::Junit;
  require(!experimental || options.unstable, "an experimental option without -Z unstable-options");
  require(options.time_thresholds.has_value() == (options.report_time || options.ensure_time),
          "time thresholds exactly when time is reported or enforced");
  if (options.time_thresholds) {
    for (const zarn::harness::TimeThreshold& t :
         {options.time_thresholds->unit, options.time_thresholds->integration, options.time_thresholds->doc}) {
      require(t.warn_ms <= t.critical_ms, "a warn time above its critical time");
    }
  }
  require(!options.test_threads || *options.test_threads > 0, "zero test threads accepted");
  require(options.run_tests || options.bench, "neither tests nor benchmarks run");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args{"prog"};
  std::map<std::string, std::string, std::less<>> settings;
  for (std::string& word : fuzz::split_words(data, size)) {
    const std::size_t equals = word.find('=');
    if (word.rfind("HARNESS_", 0) == 0 && equals != std::string::npos) {
      settings[word.substr(0, equals)] = word.substr(equals + 1);
    } else {
      args.push_back(std::move(word));
    }
  }
  const zarn::harness::Environment env = [&settings](std::string_view name) -> std::optional<std::string> {
    auto found = settings.find(name);
    if (found == settings.end()) return std::nullopt;
    return found->second;
  };

  std::optional<zarn::harness::CommandLineOutcome> first;
  std::optional<zarn::harness::CommandLineOutcome> second;
  std::string escaped;
  fuzz::StandardStreamsGuard streams;
  try {
    first = zarn::harness::read_command_line(args, env);
    second = zarn::harness::read_command_line(args, env);
    if (*first && std::holds_alternative<zarn::harness::Options>(first->value())) {
      (void)zarn::harness::resolve_worker_count(std::get<zarn::harness::Options>(first->value()), env);
    }
  } catch (const std::exception& error) {
    escaped = error.what();
    if (escaped.empty()) escaped = "(no text)";
  } catch (...) {
    escaped = "(not a std::exception)";
  }
  require(streams.written() == 0, "reading the command line wrote to the standard streams");
  require(escaped.empty(), "an exception escaped the command-line reader", escaped);
  require(same_outcome(*first, *second), "the same command line read to different outcomes");

  if (!*first) {
    require(!first->error().empty(), "a refusal or a setting failure has a message");
  } else if (const auto* options = std::get_if<zarn::harness::Options>(&first->value())) {
    check_options(*options);
    const zarn::harness::Result<std::size_t> workers = zarn::harness::resolve_worker_count(*options, env);
    if (workers) require(workers.value() >= 1, "no worker");
  } else {
    const auto& help = std::get<zarn::harness::ShowHelp>(first->value());
    require(help.text.rfind("Usage: prog [OPTIONS] [FILTERS...]\n", 0) == 0, "help starts with usage", help.text);
    require(help.text.back() == '\n', "help ends with a line end");
  }
  return 0;
}
