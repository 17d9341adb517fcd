// What the console reports (pretty and terse) share: their settings, colored
// words, and the number formats of times and measurements.
#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "harness/options/options.hpp"

namespace zarn::harness {

struct ConsoleSettings {
  bool color = false;        // outcome words in color
  bool serial = true;        // one worker: a case's line is begun before it runs
  bool show_output = false;  // --show-output: the successes section
  bool show_times = false;   // --report-time or --ensure-time: each case's running time
};

enum class Color { Green, Red, Yellow, Cyan };

// Whether a console report uses color: always, never, or (auto) only when the
// output is captured and the standard output is a terminal.
bool use_color(ColorChoice choice, bool capture, bool stdout_is_terminal);

// Writes `text`, wrapped in the color's escape sequences when `color` is on.
void write_colored(std::ostream& out, std::string_view text, Color color, bool colored);
// The same, added to the end of `line`.
void add_colored(std::string& line, std::string_view text, Color color, bool colored);

// Seconds with `decimals` digits after the point, and "s": "0.012s".
std::string format_seconds(std::chrono::nanoseconds time, int decimals);

// A number with a comma between groups of three digits: "1,234,567".
std::string with_thousands_separators(std::uint64_t value);

// A measurement as shown after "bench: ": "      1,234 ns/iter (+/- 56)".
std::string format_measurement(std::uint64_t ns_per_iter, std::uint64_t deviation);

}  // namespace zarn::harness
