// Reading the command line into `Options`: the word scan, then the checks in a
// fixed order (help, -Z, the experimental options, then each value), consulting
// the environment settings at the point where each one matters.
#include "harness/options/command_line.hpp"

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <utility>

#include "harness/options/environment_settings.hpp"
#include "harness/options/help_text.hpp"
#include "harness/options/number_reader.hpp"
#include "harness/options/option_scan.hpp"
#include "harness/options/setting_names.hpp"
#include "harness/options/shard_settings.hpp"

namespace zarn::harness {

namespace {

using enum OptionId;

// What to do to get the experimental options, in the words of the setting and
// the flag themselves: a refusal that only names a concept leaves the user
// stuck.
std::string how_to_enable_experimental() {
  return "set " + std::string(settings::kUnstable) + "=1 and pass -Z unstable-options";
}

Error experimental_only(std::string_view what) {
  return {std::string(what) + " is experimental: to use it, " + how_to_enable_experimental()};
}

CommandLineError as_refusal(Error error) {
  return {CommandLineError::Kind::Refused, std::move(error.message)};
}
CommandLineError as_bad_setting(Error error) {
  return {CommandLineError::Kind::BadSetting, std::move(error.message)};
}

// The experimental options, in the order their refusals are checked.
constexpr OptionId kExperimental[] = {ForceRunInProcess, ExcludeMustFail, FailFast, ReportTime,
                                      EnsureTime,        Shuffle,         ShuffleSeed};

// -Z: refused unless the experimental switch is set; then only "unstable-options".
Result<bool> unstable_options(const ScannedWords& words, const Environment& env) {
  const std::optional<std::string> value = words.value(Unstable);
  if (!value) return false;
  if (!env(settings::kUnstable)) {
    return Error{"the option `-Z` needs " + std::string(settings::kUnstable) +
                 " in the environment: to use experimental options, " +
                 how_to_enable_experimental()};
  }
  if (*value != "unstable-options") return Error{"Unrecognized option to `Z`"};
  return true;
}

Result<void> check_experimental_allowed(const ScannedWords& words, bool unstable) {
  if (unstable) return {};
  for (OptionId id : kExperimental) {
    if (words.present(id)) {
      const std::string name(option_row(id).long_name);
      return experimental_only("the option `--" + name + "`");
    }
  }
  return {};
}

Result<void> read_test_threads(const ScannedWords& words, Options& options) {
  const std::optional<std::string> value = words.value(TestThreads);
  if (!value) return {};
  const Result<std::uint64_t> count = read_decimal(*value, std::numeric_limits<std::size_t>::max());
  if (!count) {
    return Error{"argument for --test-threads must be a number > 0 (error: " + count.error() + ")"};
  }
  if (count.value() == 0) return Error{"argument for --test-threads must not be 0"};
  options.test_threads = static_cast<std::size_t>(count.value());
  return {};
}

Result<void> read_color(const ScannedWords& words, Options& options) {
  const std::optional<std::string> value = words.value(Color);
  if (!value || *value == "auto") {
    options.color = ColorChoice::Auto;
  } else if (*value == "always") {
    options.color = ColorChoice::Always;
  } else if (*value == "never") {
    options.color = ColorChoice::Never;
  } else {
    return Error{"argument for --color must be auto, always, or never (was " + *value + ")"};
  }
  return {};
}

Result<void> read_format(const ScannedWords& words, Options& options) {
  const std::optional<std::string> value = words.value(Format);
  if (!value) {
    options.format = words.present(Quiet) ? OutputFormat::Terse : OutputFormat::Pretty;
  } else if (*value == "pretty") {
    options.format = OutputFormat::Pretty;
  } else if (*value == "terse") {
    options.format = OutputFormat::Terse;
  } else if (*value == "json" || *value == "junit") {
    if (!options.unstable) return experimental_only("the format `" + *value + "`");
    options.format = *value == "json" ? OutputFormat::Json : OutputFormat::Junit;
  } else {
    return Error{"argument for --format must be pretty, terse, json or junit (was " + *value +
                 ")"};
  }
  return {};
}

// Everything after the help request; `options.unstable` is already known.
CommandLineOutcome read_options(const ScannedWords& words, const Environment& env,
                                Options options) {
  if (Result<void> allowed = check_experimental_allowed(words, options.unstable); !allowed) {
    return as_refusal(std::move(allowed).cause());
  }
  options.force_run_in_process = words.present(ForceRunInProcess);
  options.exclude_must_fail = words.present(ExcludeMustFail);
  options.fail_fast = words.present(FailFast);
  options.report_time = words.present(ReportTime);
  options.ensure_time = words.present(EnsureTime);
  // Settings that matter only to experimental options are read only when those
  // are on, so that a stale value in the environment cannot stop an ordinary run.
  if (options.report_time || options.ensure_time) {
    Result<TimeThresholds> thresholds = time_threshold_settings(env);
    if (!thresholds) return as_bad_setting(std::move(thresholds).cause());
    options.time_thresholds = thresholds.value();
  }
  options.shuffle = words.present(Shuffle) || (options.unstable && shuffle_setting(env));

  if (const std::optional<std::string> seed = words.value(ShuffleSeed)) {
    const Result<std::uint64_t> number = read_decimal(*seed);
    if (!number) {
      return as_refusal(
          Error{"argument for --shuffle-seed must be a number (error: " + number.error() + ")"});
    }
    options.shuffle_seed = number.value();
  } else if (options.unstable) {
    Result<std::optional<std::uint64_t>> setting = shuffle_seed_setting(env);
    if (!setting) return as_bad_setting(std::move(setting).cause());
    options.shuffle_seed = setting.value();
  }

  const bool include_ignored = words.present(IncludeIgnored);
  const bool only_ignored = words.present(Ignored);
  if (include_ignored && only_ignored) {
    return as_refusal(
        Error{"the options --include-ignored and --ignored are mutually exclusive"});
  }
  options.run_ignored = include_ignored ? RunIgnored::Yes
                        : only_ignored  ? RunIgnored::Only
                                        : RunIgnored::No;

  options.filters = words.free_words();
  // A build system's filter joins the command line's: the process was asked
  // for these cases, even when its command line was written before.
  if (std::optional<std::string> only = env(settings::kTestFilter); only && !only->empty()) {
    options.filters.push_back(std::move(*only));
  }
  options.skip = words.values(Skip);
  for (auto [choice, setting] : {std::pair{&options.suites, settings::kSuites},
                                 std::pair{&options.tags, settings::kTags}}) {
    Result<GroupChoice> read = group_choice_setting(env, setting);
    if (!read) return as_refusal(std::move(read).cause());
    *choice = std::move(read.value());
  }
  options.exact = words.present(Exact);
  options.list = words.present(List);
  if (options.list) {
    Result<ListFormat> list_format = list_format_setting(env);
    if (!list_format) return as_refusal(std::move(list_format).cause());
    options.list_format = list_format.value();
  } else {
    Result<std::optional<Repeat>> repeat = repeat_setting(env);
    if (!repeat) return as_refusal(std::move(repeat).cause());
    options.repeat = repeat.value();
  }
  options.bench = words.present(Bench);
  options.run_tests = !options.bench || words.present(Test);
  options.show_output = words.present(ShowOutput);
  options.logfile = words.value(Logfile);
  const bool no_capture = words.present(NoCapture) || words.present(NoCaptureDeprecated);
  options.capture = !no_capture && !capture_off_setting(env);

  Result<std::size_t> min_stack = min_stack_setting(env);
  if (!min_stack) return as_bad_setting(std::move(min_stack).cause());
  options.min_stack = min_stack.value();
  options.backtrace = backtrace_setting(env);
  Result<std::optional<std::uint64_t>> timeout = timeout_setting(env);
  if (!timeout) return as_refusal(std::move(timeout).cause());
  options.timeout_seconds = timeout.value();
  options.in_process_by_setting = in_process_setting(env);

  for (auto read_value : {read_test_threads, read_color, read_format}) {
    if (Result<void> read = read_value(words, options); !read) {
      return as_refusal(std::move(read).cause());
    }
  }
  if (Result<void> shard = read_shard_settings(env, options); !shard) {
    return as_refusal(std::move(shard).cause());
  }
  return CommandLineRequest{std::move(options)};
}

}  // namespace

Environment process_environment() {
  return [](std::string_view name) -> std::optional<std::string> {
    // getenv needs a terminated name; settings are read rarely, so the copy is free.
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

CommandLineOutcome read_command_line(std::span<const std::string> args, const Environment& env) {
  const std::span<const std::string> words = args.empty() ? args : args.subspan(1);
  const Result<ScannedWords> scanned = scan_words(words);
  if (!scanned) return as_refusal(scanned.cause());
  const ScannedWords& given = scanned.value();

  // Help comes before every value check: a user asking for it gets it even
  // when the rest of the line would be refused.
  if (given.present(Help)) {
    return CommandLineRequest{ShowHelp{help_text(args.empty() ? "..." : args.front())}};
  }

  const Result<bool> unstable = unstable_options(given, env);
  if (!unstable) return as_refusal(unstable.cause());
  Options options;
  options.unstable = unstable.value();
  return read_options(given, env, std::move(options));
}

Result<std::optional<std::size_t>> worker_count_setting(const Environment& env) {
  return worker_count_from(env);
}

}  // namespace zarn::harness
