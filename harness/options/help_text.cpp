// Building the help output from the option table.
#include "harness/options/help_text.hpp"

#include <cstddef>

#include "harness/options/option_table.hpp"

namespace zarn::harness {

namespace {

// Names and placeholder take the first 24 columns of a row, the help text the
// next 54, so a row fits a 78-column terminal.
constexpr std::size_t kTextColumn = 24;
constexpr std::size_t kTextWidth = 54;

constexpr std::string_view kExplanation =
    R"(The FILTER string is tested against the name of all tests, and only those
tests whose names contain the filter are run. Multiple filter strings may
be passed, which will run all tests matching any of the filters.

By default, all tests are run in parallel. This can be altered with the
--test-threads flag when running tests (set it to 1).

By default, the tests are run in alphabetical order. Use --shuffle to run
the tests in random order. Pass the generated "shuffle seed" to
--shuffle-seed to run the tests in the same order again. Note that
--shuffle and --shuffle-seed do not affect whether the tests are run in
parallel.

All tests have their standard output and standard error captured by default.
This can be turned off with --no-capture, or by setting HARNESS_NOCAPTURE
to a value other than "0".
Logging is not captured by default.

Test Attributes:

    `zarn::harness::test(...)`      - Declares a test to be run: a function that
                                takes no arguments and passes when it returns.
    `zarn::harness::bench(...)`     - Declares a benchmark to be run: a function that
                                takes a zarn::harness::Bencher and measures what it
                                hands to Bencher::iter.
    `zarn::harness::must_fail(...)` - Declares a test that passes only when its
                                function raises a failure. If an expected text
                                is given, the failure message must contain it:
                                zarn::harness::must_fail(name, fn, "expected text").
    `zarn::harness::ignored(...)`   - Declares a test that normal runs leave out,
                                with the reason as its last argument:
                                zarn::harness::ignored(name, fn, "why"). These tests
                                run with --ignored or --include-ignored.
)";

// Line ends are left out because pack_words splits on them first. Bytes above 0x7f never match, so
// a multi-byte UTF-8 character is not cut in two.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// "    -h, --help", "    -Z unstable-options", "        --skip FILTER".
std::string option_names(const OptionRow& option) {
  std::string row = "    ";
  // Four blanks stand in for "-h, ", so long names line up whether or not a one-letter short name
  // precedes them.
  if (option.short_name.empty()) {
    row += "    ";
  } else {
    row += '-';
    row += option.short_name;
    // Without a long name a single blank leads straight to the placeholder, as in "-Z
    // unstable-options".
    row += option.long_name.empty() ? " " : ", ";
  }
  if (!option.long_name.empty()) {
    row += "--";
    row += option.long_name;
    // This blank stays even when no placeholder follows, and help_row counts it: "    -h, --help "
    // is 15 columns wide.
    row += ' ';
  }
  row += option.placeholder;
  return row;
}

std::string help_row(const OptionRow& option) {
  const std::string indent(kTextColumn, ' ');
  std::string row = option_names(option);
  // Names of 15 columns get 9 blanks, so the help text starts after column 24. Names that fill 24
  // columns or more keep their line to themselves, and the help text starts on the next one at the
  // same indent.
  if (row.size() < kTextColumn) {
    row.append(kTextColumn - row.size(), ' ');
  } else {
    row += '\n';
    row += indent;
  }
  // The first packed line continues the row, which already stands at the text column; each later
  // line needs its own line end and indent.
  bool first = true;
  for (const std::string& line : pack_words(option.help, kTextWidth)) {
    if (!first) {
      row += '\n';
      row += indent;
    }
    row += line;
    first = false;
  }
  return row;
}

}  // namespace

std::vector<std::string> pack_words(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  // Each source line is packed on its own, so a line end in `text` always breaks the output and
  // words are not joined across it.
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // When the line end is the last character, substr starts at the very end and yields an empty
    // view, so the loop ends without an extra line.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);

    std::string packed;
    while (true) {
      while (!line.empty() && is_blank(line.front())) line.remove_prefix(1);
      if (line.empty()) break;
      std::size_t length = 0;
      while (length < line.size() && !is_blank(line[length])) ++length;
      const std::string_view word = line.substr(0, length);
      line.remove_prefix(length);
      // The 1 is the blank between words. At width 54, a line of 50 columns still takes a word of
      // 3 (50 + 1 + 3 = 54), but a word of 4 starts a new line. The test for an empty line keeps
      // an overlong first word from pushing an empty line ahead of itself.
      if (!packed.empty() && packed.size() + 1 + word.size() > width) {
        lines.push_back(std::move(packed));
        // A moved-from string holds an unspecified value, so it must be cleared before the next
        // word is appended.
        packed.clear();
      }
      if (!packed.empty()) packed += ' ';
      packed += word;
    }
    // Stores the last, partly filled line; a source line of blanks alone leaves nothing to store.
    if (!packed.empty()) lines.push_back(std::move(packed));
  }
  return lines;
}

std::string help_text(std::string_view program) {
  std::string text = "Usage: ";
  text += program;
  text += " [OPTIONS] [FILTERS...]\n\nOptions:\n";
  for (const OptionRow& option : option_table()) {
    // Unlisted options are missing from the help only: the lookups in the word scanner do not
    // consult this flag, so they are still accepted.
    if (!option.listed) continue;
    text += help_row(option);
    text += '\n';
  }
  // The last row already ended its line, so these two line ends show as two empty lines before the
  // explanation.
  text += "\n\n";
  text += kExplanation;
  return text;
}

}  // namespace zarn::harness
