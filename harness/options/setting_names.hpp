// Names of the environment settings the harness reads. Every name carries the
// harness's own prefix so that it cannot be mistaken for another tool's, except
// the six at the end: build systems that run tests remotely set those, under
// these names, for whatever test program they run.
#pragma once

#include <string_view>

namespace zarn::harness::settings {

// Worker count: a decimal number of at least 1, used when --test-threads is absent.
inline constexpr std::string_view kTestThreads = "HARNESS_TEST_THREADS";
// Any value other than "0" (the empty value too) turns capture off.
inline constexpr std::string_view kNoCapture = "HARNESS_NOCAPTURE";
// Present (with any value): -Z unstable-options is accepted.
inline constexpr std::string_view kUnstable = "HARNESS_UNSTABLE";
// Any value other than "0" turns shuffling on (experimental options only).
inline constexpr std::string_view kShuffle = "HARNESS_SHUFFLE";
// An unsigned 64-bit decimal seed for shuffling (experimental options only).
inline constexpr std::string_view kShuffleSeed = "HARNESS_SHUFFLE_SEED";
// "WARN_MS,CRITICAL_MS" per family of cases, for --report-time and --ensure-time.
inline constexpr std::string_view kTimeUnit = "HARNESS_TIME_UNIT";
inline constexpr std::string_view kTimeIntegration = "HARNESS_TIME_INTEGRATION";
inline constexpr std::string_view kTimeDoc = "HARNESS_TIME_DOC";
// Unset or "0": no backtrace in failure notices; "full": a full one; else a short one.
inline constexpr std::string_view kBacktrace = "HARNESS_BACKTRACE";
// Stack size in bytes of the threads that run cases.
inline constexpr std::string_view kMinStack = "HARNESS_MIN_STACK";
// Whole seconds a case may run before its worker process is stopped; unset: no limit.
inline constexpr std::string_view kTimeout = "HARNESS_TIMEOUT";
// Unset or "0" runs cases in worker processes; any other value ("1"), inside
// the harness's own process, as --force-run-in-process does.
inline constexpr std::string_view kInProcess = "HARNESS_IN_PROCESS";
// Suites and tags to run ("parsing,-slow"): a case must be in one of those
// named (when any is named) and in none named with "-".
inline constexpr std::string_view kSuites = "HARNESS_SUITES";
inline constexpr std::string_view kTags = "HARNESS_TAGS";

// "N" (at least 1) runs the selection N times, "until-fail" until a round has
// a failure; the summary then names the failed cases of each round.
inline constexpr std::string_view kRepeat = "HARNESS_REPEAT";
// "json": --list writes one JSON document for tools instead of its lines.
inline constexpr std::string_view kListFormat = "HARNESS_LIST_FORMAT";

// Sharding, both or neither: this process runs every TOTAL-th selected case,
// starting at INDEX (0 <= INDEX < TOTAL).
inline constexpr std::string_view kTotalShards = "TEST_TOTAL_SHARDS";
inline constexpr std::string_view kShardIndex = "TEST_SHARD_INDEX";
// A file to touch, telling the build system that the program honours sharding.
inline constexpr std::string_view kShardStatusFile = "TEST_SHARD_STATUS_FILE";
// A file that receives the run's JUnit report besides the console report.
inline constexpr std::string_view kXmlOutputFile = "XML_OUTPUT_FILE";
// A file that exists while the program runs and is removed when it ends as it
// chose to, so that the build system can tell a run cut short.
inline constexpr std::string_view kPrematureExitFile = "TEST_PREMATURE_EXIT_FILE";
// A name filter the build system was asked for (`bazel test --test_filter`);
// selects as a filter word on the command line does.
inline constexpr std::string_view kTestFilter = "TESTBRIDGE_TEST_ONLY";

}  // namespace zarn::harness::settings
