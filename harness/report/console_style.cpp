// Colors and number formats of the console reports.
#include "harness/report/console_style.hpp"

#include <cstdio>

namespace zarn::harness {

namespace {
// Turns outcome words, durations and benchmark figures into console text. Both coloring functions
// take their codes from one lookup and end with the same reset, one writing to a stream and the
// other extending a string; with color off they add the bare text. Measurements reuse the digit
// grouping.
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
  char text[64];
  std::snprintf(text, sizeof text, "%.*fs", decimals, std::chrono::duration<double>(time).count());
  return text;
}

std::string with_thousands_separators(std::uint64_t value) {
  std::string digits = std::to_string(value);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // Counts the digits still to come: for 1234567 commas go in at i = 1 (six left) and i = 4
    // (three left). The test on i keeps 123456 from starting with a comma.
    if (i != 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

std::string format_measurement(std::uint64_t ns_per_iter, std::uint64_t deviation) {
  std::string median = with_thousands_separators(ns_per_iter);
  constexpr std::size_t kMedianWidth = 11;
  std::string text;
  // The sizes are unsigned, so the comparison must come first: a median longer than 11 characters
  // would wrap the subtraction. "1,234" gets six blanks.
  if (median.size() < kMedianWidth) text.assign(kMedianWidth - median.size(), ' ');
  text += median;
  text += " ns/iter (+/- " + with_thousands_separators(deviation) + ")";
  return text;
}

}  // namespace zarn::harness
