// The harness's options as data: names, whether they take a value, whether they
// need the experimental options, and their help. The word scanner, the command
// line's checks and the help output all read this one table, in its order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace zarn::harness {

// Every option, in the order the help lists them (hidden ones included).
enum class OptionId : std::uint8_t {
  IncludeIgnored,
  Ignored,
  ForceRunInProcess,
  ExcludeMustFail,
  Test,
  Bench,
  List,
  FailFast,
  Help,
  Logfile,
  NoCapture,
  NoCaptureDeprecated,  // --nocapture: accepted, not listed by the help
  TestThreads,
  Skip,
  Quiet,
  Exact,
  Color,
  Format,
  ShowOutput,
  Unstable,  // -Z
  ReportTime,
  EnsureTime,
  Shuffle,
  ShuffleSeed,
};

inline constexpr std::size_t kOptionCount = static_cast<std::size_t>(OptionId::ShuffleSeed) + 1;

enum class ValueKind : std::uint8_t {
  Flag,        // no value; at most once
  Single,      // one value; at most once
  Repeatable,  // one value per occurrence; any number of times
};

struct OptionRow {
  OptionId id;
  std::string_view short_name;  // one character, or empty
  std::string_view long_name;   // without the leading "--", or empty
  ValueKind kind = ValueKind::Flag;
  std::string_view placeholder;  // shown after the names when the option takes a value
  // Lines separated by "\n"; the help packs each line's words into its column.
  std::string_view help;
  bool experimental = false;  // needs -Z unstable-options
  bool listed = true;         // shown by the help

  // The name refusals use for the option as a whole: the long name when it has one.
  constexpr std::string_view name() const { return long_name.empty() ? short_name : long_name; }
};

// The whole table, indexed by OptionId.
std::span<const OptionRow> option_table();

// One row of the table.
const OptionRow& option_row(OptionId id);

}  // namespace zarn::harness
