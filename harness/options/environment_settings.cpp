// The environment settings' readers and their failure messages.
#include "harness/options/environment_settings.hpp"

#include <chrono>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "harness/options/number_reader.hpp"
#include "harness/options/setting_names.hpp"

namespace zarn::harness {

// "NAME is `VALUE`, should be WHAT": the value is quoted so that an empty or
// blank-padded value shows as such.
Error bad_setting(std::string_view name, std::string_view value, std::string_view what) {
  std::string message(name);
  message += " is `";
  message += value;
  message += "`, should be ";
  message += what;
  return {std::move(message)};
}

namespace {

// The comparison is on exact text, so an unset name gives false, while an empty value, "00" and
// "false" all give true.
bool set_to_other_than_zero(const Environment& env, std::string_view name) {
  const std::optional<std::string> value = env(name);
  return value && *value != "0";
}

// Running times are compared in nanoseconds; a threshold beyond what they can
// hold (some 292 years) is refused like any other value that is not a time.
constexpr std::uint64_t kMaxThresholdMs =
    static_cast<std::uint64_t>(std::chrono::nanoseconds::max().count() / 1'000'000);

// One threshold setting; `fallback` when unset.
Result<TimeThreshold> time_threshold(const Environment& env, std::string_view name,
                                     TimeThreshold fallback) {
  const std::optional<std::string> value = env(name);
  if (!value) return fallback;
  const std::string_view text = *value;
  // The split is at the first comma. In "100,200,300" the second part is "200,300", which
  // read_decimal refuses at its comma, so the failure quotes that part.
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) {
    return Error{"Duration variable " + std::string(name) +
                 " expected to have 2 numbers separated by comma, but got " + *value};
  }
  std::uint64_t millis[2] = {};
  const std::string_view parts[2] = {text.substr(0, comma), text.substr(comma + 1)};
  for (int i = 0; i < 2; ++i) {
    // Blanks are not trimmed: "100, 200" fails on its second part, " 200". A number above the
    // bound gets the same message as text that is no number, since the reason read_decimal gives
    // is dropped here.
    const Result<std::uint64_t> read = read_decimal(parts[i], kMaxThresholdMs);
    if (!read) {
      return Error{"Duration value in variable " + std::string(name) +
                   " is expected to be a number, but got " + std::string(parts[i])};
    }
    millis[i] = read.value();
  }
  // Equal times pass, so "100,100" is accepted while "500,100" is refused. Both parts have been
  // read by now, so a malformed part is reported before a wrong order.
  if (millis[0] > millis[1]) {
    return Error{"Test execution warn time should be less or equal to the critical time"};
  }
  return TimeThreshold{millis[0], millis[1]};
}

}  // namespace

bool capture_off_setting(const Environment& env) {
  return set_to_other_than_zero(env, settings::kNoCapture);
}

bool shuffle_setting(const Environment& env) {
  return set_to_other_than_zero(env, settings::kShuffle);
}

Result<std::optional<std::uint64_t>> shuffle_seed_setting(const Environment& env) {
  const std::optional<std::string> value = env(settings::kShuffleSeed);
  if (!value) return std::nullopt;
  // No bound is passed, so the full 64-bit range is open: 18446744073709551615 is a seed and one
  // more is refused.
  const Result<std::uint64_t> seed = read_decimal(*value);
  if (seed) return seed.value();
  return bad_setting(settings::kShuffleSeed, *value, "a number.");
}

Result<TimeThresholds> time_threshold_settings(const Environment& env) {
  // The defaults of this object double as the fallbacks: each field is handed to time_threshold
  // and written back unchanged when its setting is unset.
  TimeThresholds thresholds;
  struct Family {
    std::string_view setting;
    TimeThreshold TimeThresholds::*field;
  };
  // Pairs each setting with the field it fills. The order of the rows decides which failure is
  // reported when several settings are bad.
  static constexpr Family kFamilies[] = {
      {settings::kTimeUnit, &TimeThresholds::unit},
      {settings::kTimeIntegration, &TimeThresholds::integration},
      {settings::kTimeDoc, &TimeThresholds::doc},
  };
  for (const Family& family : kFamilies) {
    Result<TimeThreshold> read = time_threshold(env, family.setting, thresholds.*family.field);
    // Stops at the first bad setting; fields already filled are discarded with the local object.
    if (!read) return std::move(read).cause();
    thresholds.*family.field = read.value();
  }
  return thresholds;
}

Result<std::size_t> min_stack_setting(const Environment& env) {
  const std::optional<std::string> value = env(settings::kMinStack);
  // Zero also results from a setting of "0", so a caller cannot tell that from an unset one.
  if (!value) return std::size_t{0};
  // The bound is what std::size_t can hold, so the cast below cannot cut the number short where
  // that type is narrower than 64 bits.
  const Result<std::uint64_t> bytes = read_decimal(*value, std::numeric_limits<std::size_t>::max());
  if (bytes) return static_cast<std::size_t>(bytes.value());
  return bad_setting(settings::kMinStack, *value, "a number of bytes.");
}

Result<std::optional<std::uint64_t>> timeout_setting(const Environment& env) {
  const std::optional<std::string> value = env(settings::kTimeout);
  if (!value) return std::nullopt;
  // A limit beyond 2^32 seconds (some 136 years) is no limit a run could reach.
  constexpr std::uint64_t kMaxSeconds = std::uint64_t{1} << 32;
  const Result<std::uint64_t> seconds = read_decimal(*value, kMaxSeconds);
  // The failed read is tested first, because value() may only be asked of a successful one. Zero
  // reads well as a number and so needs its own test; the bound itself, 4294967296, is accepted.
  if (!seconds || seconds.value() == 0) {
    return bad_setting(settings::kTimeout, *value, "a whole number of seconds, at least 1.");
  }
  return seconds.value();
}

bool in_process_setting(const Environment& env) {
  // Worker processes are the default: a case that misbehaves fails alone.
  return set_to_other_than_zero(env, settings::kInProcess);
}

BacktraceRequest backtrace_setting(const Environment& env) {
  const std::optional<std::string> value = env(settings::kBacktrace);
  // Only the exact words "0" and "full" are special. An empty value or "FULL" falls through to
  // Short.
  if (!value || *value == "0") return BacktraceRequest::None;
  return *value == "full" ? BacktraceRequest::Full : BacktraceRequest::Short;
}

Result<GroupChoice> group_choice_setting(const Environment& env, std::string_view name) {
  const std::optional<std::string> value = env(name);
  GroupChoice choice;
  if (!value || value->empty()) return choice;
  std::string_view rest = *value;
  // Takes one word per turn. For "fast,-io" the first turn adds "fast" to `wanted` and leaves
  // "-io"; the second strips the hyphen, adds "io" to `unwanted` and finds no further comma, which
  // ends the loop.
  for (;;) {
    const std::size_t comma = rest.find(',');
    // On the last word `comma` is npos, and substr then yields all that is left.
    std::string_view word = rest.substr(0, comma);
    const bool leave_out = word.starts_with('-');
    if (leave_out) word.remove_prefix(1);
    // The same rule as for what a case declares: every group a case can be
    // in can be chosen, and nothing else.
    if (!is_group_word(word)) {
      // Empty words are refused too, so "fast,", ",fast" and a lone "-" fail. "--io" fails because
      // only one hyphen is stripped, and "fast, io" because of its blank. The message quotes the
      // whole setting, not the word.
      return bad_setting(name, *value,
                         "names separated by commas, each maybe preceded by `-` to leave it out.");
    }
    (leave_out ? choice.unwanted : choice.wanted).emplace_back(word);
    // Tested only after the word is stored, so that the last word counts too. A trailing comma
    // brings one more turn with an empty word.
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return choice;
}

Result<std::optional<Repeat>> repeat_setting(const Environment& env) {
  const std::optional<std::string> value = env(settings::kRepeat);
  if (!value) return std::nullopt;
  // Must come before the number is read, since read_decimal would refuse the word at its first
  // letter.
  if (*value == "until-fail") return Repeat{1, true};
  // Bounded by std::size_t so that the cast in the return below keeps the value whole.
  const Result<std::uint64_t> rounds = read_decimal(*value, std::numeric_limits<std::size_t>::max());
  if (!rounds || rounds.value() == 0) {
    return bad_setting(settings::kRepeat, *value, "a number of rounds, at least 1, or until-fail.");
  }
  return Repeat{static_cast<std::size_t>(rounds.value()), false};
}

Result<ListFormat> list_format_setting(const Environment& env) {
  const std::optional<std::string> value = env(settings::kListFormat);
  // An empty value counts as unset here. The words are matched exactly, so "JSON" is refused.
  if (!value || value->empty() || *value == "text") return ListFormat::Report;
  if (*value == "json") return ListFormat::Json;
  return bad_setting(settings::kListFormat, *value, "json or text.");
}

Result<std::optional<std::size_t>> worker_count_from(const Environment& env) {
  const std::optional<std::string> value = env(settings::kTestThreads);
  if (!value) return std::nullopt;
  const Result<std::uint64_t> count = read_decimal(*value, std::numeric_limits<std::size_t>::max());
  // Zero is refused along with malformed text, so a count that is returned is at least 1.
  if (!count || count.value() == 0) {
    return bad_setting(settings::kTestThreads, *value, "a positive integer.");
  }
  return static_cast<std::size_t>(count.value());
}

}  // namespace zarn::harness
