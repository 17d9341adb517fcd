// Names of the environment settings the harness reads. Every name carries the
// harness's own prefix so that it cannot be mistaken for another tool's.
#pragma once

#include <string_view>

namespace harness::settings {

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

}  // namespace harness::settings
