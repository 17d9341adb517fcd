// Reading the f64 value type from a command-line word: an optional sign,
// decimal digits with an optional fraction, and an optional exponent ("2",
// "-0.5", ".5", "1e-3"). Names of special values ("inf", "nan"), hexadecimal
// forms and blanks are refused, and so is a number too large for a double.
#pragma once

#include <string>
#include <string_view>

namespace zarn::cmdline {

struct FloatReading {
  bool ok = false;
  double value = 0;
  // Why the word was refused, for the diagnostic; empty when ok.
  std::string_view problem;
};

// Reads `text` as f64, the same way whatever the program's locale. Never
// throws, never allocates.
FloatReading read_f64(std::string_view text);

// `value` as diagnostics show it: up to 15 significant digits, no trailing
// zeros ("0.5", "100", "1e+20").
std::string float_text(double value);

}  // namespace zarn::cmdline
