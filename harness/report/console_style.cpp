// Colors and number formats of the console reports.
#include "harness/report/console_style.hpp"

#include <cstdio>

namespace harness {

namespace {
std::string_view escape_for(Color color) {
  switch (color) {
    case Color::Green: return "\x1b[32m";
    case Color::Red: return "\x1b[31m";
    case Color::Yellow: return "\x1b[33m";
    case Color::Cyan: return "\x1b[36m";
  }
  return "";
}
constexpr std::string_view kReset = "\x1b[0m";
}  // namespace

bool use_color(ColorChoice choice, bool capture, bool stdout_is_terminal) {
  switch (choice) {
    case ColorChoice::Always: return true;
    case ColorChoice::Never: return false;
    case ColorChoice::Auto: break;
  }
  return capture && stdout_is_terminal;
}

void write_colored(std::ostream& out, std::string_view text, Color color, bool colored) {
  if (colored) out << escape_for(color);
  out << text;
  if (colored) out << kReset;
}

void add_colored(std::string& line, std::string_view text, Color color, bool colored) {
  if (colored) line += escape_for(color);
  line += text;
  if (colored) line += kReset;
}

std::string format_seconds(std::chrono::nanoseconds time, int decimals) {
  // Every run prints a time, and printf's floating-point code is pages that a
  // short run would touch for this alone, so the usual case rounds whole
  // nanoseconds. That gives what "%.*f" gives for the nearest double whenever
  // the count is not exactly halfway between two shown values (the double's
  // own binary rounding decides those) and one nanosecond is wider than half
  // the double's spacing, which holds below 2^22 seconds.
  constexpr std::int64_t kExactBelow = std::int64_t{1000000000} << 22;
  const std::int64_t count = time.count();
  if (decimals >= 1 && decimals <= 8 && count >= 0 && count < kExactBelow) {
    std::int64_t unit = 1;  // nanoseconds in the last digit shown
    for (int digit = decimals; digit < 9; ++digit) unit *= 10;
    if (count % unit != unit / 2) {
      const std::int64_t shown = (count + unit / 2) / unit;
      const std::int64_t scale = 1000000000 / unit;
      std::string fraction = std::to_string(shown % scale);
      std::string text = std::to_string(shown / scale);
      text.append(1, '.').append(static_cast<std::size_t>(decimals) - fraction.size(), '0');
      text.append(fraction).append(1, 's');
      return text;
    }
  }
  char text[64];
  double seconds = std::chrono::duration<double>(time).count();
  std::snprintf(text, sizeof text, "%.*fs", decimals, seconds);
  return text;
}

std::string with_thousands_separators(std::uint64_t value) {
  std::string digits = std::to_string(value);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

std::string format_measurement(std::uint64_t ns_per_iter, std::uint64_t deviation) {
  std::string median = with_thousands_separators(ns_per_iter);
  constexpr std::size_t kMedianWidth = 11;
  std::string text;
  if (median.size() < kMedianWidth) text.assign(kMedianWidth - median.size(), ' ');
  text += median;
  text += " ns/iter (+/- " + with_thousands_separators(deviation) + ")";
  return text;
}

}  // namespace harness
