// Reading the harness's environment settings (names in harness/options/setting_names.hpp),
// each through the given `Environment` so that tests can supply any values.
// Callers decide when a setting is consulted; these functions only read and
// check one setting each. None of them prints or exits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "harness/options/environment.hpp"
#include "harness/options/options.hpp"

namespace zarn::harness {

// The capture-off setting: true when it is set to anything but "0", the empty
// value included.
bool capture_off_setting(const Environment& env);

// The shuffle setting: true when it is set to anything but "0".
bool shuffle_setting(const Environment& env);

// The shuffle-seed setting: nothing when unset, else an unsigned 64-bit decimal
// number; any other value is a failure naming the setting and quoting the value.
Result<std::optional<std::uint64_t>> shuffle_seed_setting(const Environment& env);

// The three time-threshold settings (unit, integration, doc cases, read in that
// order), each "WARN_MS,CRITICAL_MS"; an unset one keeps its default. The first
// malformed one is the failure: no comma, a part that is not a number (the part
// is quoted), or a warn time above the critical time.
Result<TimeThresholds> time_threshold_settings(const Environment& env);

// The stack-size setting: 0 when unset, else a decimal number of bytes; any
// other value is a failure naming the setting and quoting the value.
Result<std::size_t> min_stack_setting(const Environment& env);

// The timeout setting: nothing when unset, else a whole number of seconds of at
// least 1; anything else is a failure naming the setting and quoting the value.
Result<std::optional<std::uint64_t>> timeout_setting(const Environment& env);

// The in-process setting: true when set to anything other than "0".
bool in_process_setting(const Environment& env);

// The backtrace setting: None when unset or "0", Full for "full", else Short.
BacktraceRequest backtrace_setting(const Environment& env);

// The suite or tag choice of the setting `name` (HARNESS_SUITES, HARNESS_TAGS):
// none when unset or empty, else words separated by commas, each left out
// when it starts with "-"; anything else is a failure naming the setting and
// quoting the value.
Result<GroupChoice> group_choice_setting(const Environment& env, std::string_view name);

// The repeat setting: nothing when unset, else a whole number of rounds of at
// least 1 or "until-fail"; anything else is a failure naming the setting and
// quoting the value.
Result<std::optional<Repeat>> repeat_setting(const Environment& env);

// The listing-format setting: Report when unset, empty or "text", Json for
// "json"; anything else is a failure naming the setting and quoting the value.
Result<ListFormat> list_format_setting(const Environment& env);

// The worker-count setting: nothing when unset, else a decimal number of at
// least 1; anything else is a failure naming the setting and quoting the value.
Result<std::optional<std::size_t>> worker_count_from(const Environment& env);

}  // namespace zarn::harness
