// `Options`: everything the harness's command line and environment settings ask
// for, as a plain struct with defaults. Reading the command line fills it; the
// run reads it and never parses text again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "harness/options/group_choice.hpp"

namespace zarn::harness {

enum class ColorChoice : std::uint8_t { Auto, Always, Never };
enum class OutputFormat : std::uint8_t { Pretty, Terse, Json, Junit };
// What --list writes: the lines of the chosen format, or the JSON document
// for tools (HARNESS_LIST_FORMAT=json).
enum class ListFormat : std::uint8_t { Report, Json };
// Whether ignored cases run: not at all, together with the others, or alone.
enum class RunIgnored : std::uint8_t { No, Yes, Only };

// Whether failure notices carry the stack where the failure was made.
enum class BacktraceRequest : std::uint8_t { None, Short, Full };

// Warn and critical running times, in milliseconds, for one family of cases.
struct TimeThreshold {
  std::uint64_t warn_ms = 0;
  std::uint64_t critical_ms = 0;
  friend bool operator==(const TimeThreshold&, const TimeThreshold&) = default;
};

struct TimeThresholds {
  TimeThreshold unit{50, 100};
  TimeThreshold integration{500, 1000};
  TimeThreshold doc{500, 1000};
  friend bool operator==(const TimeThresholds&, const TimeThresholds&) = default;
};

// One share of a run split over several processes or machines: the cases at
// positions index, index + total, index + 2 * total, ... of the selection.
struct Shard {
  std::size_t index = 0;
  std::size_t total = 1;
  friend bool operator==(const Shard&, const Shard&) = default;
};

// Running the selection more than once, to chase a case that fails now and
// then: `rounds` times, or with `until_fail` until a round has a failure.
struct Repeat {
  std::size_t rounds = 1;
  bool until_fail = false;
  friend bool operator==(const Repeat&, const Repeat&) = default;
};

struct Options {
  std::vector<std::string> filters;  // select names containing (or, exact, equal to) any
  std::vector<std::string> skip;     // drop names containing (or equal to) any
  bool exact = false;
  GroupChoice suites;                // narrows the selection further (HARNESS_SUITES)
  GroupChoice tags;                  // and again (HARNESS_TAGS)
  RunIgnored run_ignored = RunIgnored::No;
  bool list = false;
  ListFormat list_format = ListFormat::Report;
  bool run_tests = true;             // false only with --bench and without --test
  bool bench = false;                // --bench
  std::optional<std::size_t> test_threads;  // --test-threads; else environment, else processors
  bool capture = true;               // off with --no-capture or the capture-off setting
  bool show_output = false;
  ColorChoice color = ColorChoice::Auto;
  OutputFormat format = OutputFormat::Pretty;
  std::optional<std::string> logfile;
  // From the environment settings, read once with the command line.
  std::size_t min_stack = 0;  // stack bytes of case threads; 0: the system's default
  BacktraceRequest backtrace = BacktraceRequest::None;
  // Whole seconds a case may run before its worker is stopped and the case
  // fails; none: no limit. Only cases in worker processes can be stopped.
  std::optional<std::uint64_t> timeout_seconds;
  // The in-process setting: cases run inside the harness's own process, as
  // with --force-run-in-process, instead of in worker processes.
  bool in_process_by_setting = false;
  // The repeat setting; none: the selection runs once, reported as always.
  std::optional<Repeat> repeat;

  // Set by a build system that spreads the run (see shard_settings.hpp).
  std::optional<Shard> shard;                    // which selected cases this process runs
  std::optional<std::string> shard_status_file;  // touched to say that sharding is honoured
  std::optional<std::string> junit_file;         // receives a JUnit report besides the console's

  // Experimental; only with -Z unstable-options.
  bool unstable = false;
  bool fail_fast = false;
  bool force_run_in_process = false;
  bool exclude_must_fail = false;
  bool report_time = false;
  bool ensure_time = false;
  bool shuffle = false;
  std::optional<std::uint64_t> shuffle_seed;
  std::optional<TimeThresholds> time_thresholds;  // set when report_time or ensure_time

  friend bool operator==(const Options&, const Options&) = default;
};

}  // namespace zarn::harness
