// The help output against a golden copy, and the word packing it relies on.
#include "harness/options/help_text.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"

namespace {

// Note the trailing blank of rows whose names reach column 24: the help text then
// starts on the next line, and the row keeps the blank that follows the names.
constexpr std::string_view kGoldenHelp = R"(Usage: ./suite [OPTIONS] [FILTERS...]

Options:
        --include-ignored 
                        Run ignored and not ignored tests
        --ignored       Run only ignored tests
        --force-run-in-process 
                        Force tests to run in the harness's own process, where
                        a failure would end the process at once
        --exclude-must-fail 
                        Exclude tests that are declared to fail
        --test          Run tests and not benchmarks
        --bench         Run benchmarks instead of tests
        --list          List all tests and benchmarks
        --fail-fast     Don't start new tests after the first failure
    -h, --help          Display this message
        --logfile PATH  Write logs to the specified file (deprecated)
        --no-capture    don't capture stdout/stderr of each task, allow
                        printing directly
        --test-threads n_threads
                        Number of threads used for running tests in parallel
        --skip FILTER   Skip tests whose names contain FILTER (this flag can
                        be used multiple times)
    -q, --quiet         Display one character per test instead of one line.
                        Alias to --format=terse
        --exact         Exactly match filters rather than by substring
        --color auto|always|never
                        Configure coloring of output:
                        auto = colorize if stdout is a tty and tests are run
                        on serially (default);
                        always = always colorize output;
                        never = never colorize output;
        --format pretty|terse|json|junit
                        Configure formatting of output:
                        pretty = Print verbose output;
                        terse = Display one character per test;
                        json = Output a json document;
                        junit = Output a JUnit document
        --show-output   Show captured stdout of successful tests
    -Z unstable-options Enable experimental flags:
                        unstable-options = Allow use of experimental features
        --report-time   Show execution time of each test.
                        The warn and critical times come from the settings
                        `HARNESS_TIME_UNIT`, `HARNESS_TIME_INTEGRATION` and
                        `HARNESS_TIME_DOC`, one for each family of tests.
                        Each is written `VARIABLE=WARN_TIME,CRITICAL_TIME`,
                        with both durations in milliseconds: `500,2000`
                        means a warn time of 0.5 seconds and a critical time
                        of 2 seconds.
                        Not available for --format=terse
        --ensure-time   Treat excess of the test execution time limit as
                        error.
                        The warn and critical times come from the settings
                        `HARNESS_TIME_UNIT`, `HARNESS_TIME_INTEGRATION` and
                        `HARNESS_TIME_DOC`, one for each family of tests.
                        Each is written `VARIABLE=WARN_TIME,CRITICAL_TIME`,
                        with both durations in milliseconds: `500,2000`
                        means a warn time of 0.5 seconds and a critical time
                        of 2 seconds.
                        `CRITICAL_TIME` here means the limit that should not
                        be exceeded by test.
        --shuffle       Run tests in random order
        --shuffle-seed SEED
                        Run tests in random order; seed the random number
                        generator with SEED


The FILTER string is tested against the name of all tests, and only those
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

// Splits at line ends; the text after the last line end is the final element.
std::vector<std::string_view> lines_of(std::string_view text) {
  // The views point into the caller's characters and copy nothing, so the text behind them must
  // outlive the returned vector.
  std::vector<std::string_view> lines;
  // Each pass takes one line off the front of `text`, and the only way out is the pass that finds
  // no further line end. At least one element is therefore returned: "" gives one empty view,
  // "a\n" gives "a" and "", and "a\n\nb" gives "a", "" and "b".
  while (true) {
    const std::size_t end = text.find('\n');
    // On the last pass `end` is npos, and substr cuts that count down to what is left, so the rest
    // of the text is taken without a case of its own. The push has to come before the return
    // below, or that last piece would be lost.
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return lines;
    // `end` is the index of a found character, so `end + 1` is at most the size of `text`. When
    // the line end is the last character, this leaves an empty view, which the next pass pushes as
    // the final element.
    text.remove_prefix(end + 1);
  }
}

}  // namespace

// Line by line first, so that a difference shows beside its line number; then whole, so that
// nothing after the last compared line (or a missing final line end) slips by.
HARNESS_CASE(help_matches_golden_copy) {
  // Kept in a named string because `actual` holds views into it; splitting the returned temporary
  // directly would leave them dangling. The program name must be the one in the golden copy's
  // usage line.
  const std::string help = zarn::harness::help_text("./suite");
  const auto actual = lines_of(help);
  // The raw string opens right at "Usage" and ends with a line end, so its first element is the
  // usage line and its last is empty.
  const auto expected = lines_of(kGoldenHelp);
  // Stops at the shorter of the two, so neither vector is indexed past its end when the help has
  // gained or lost lines.
  for (std::size_t i = 0; i < actual.size() && i < expected.size(); ++i) {
    HARNESS_INFO("line " << i + 1);
    HARNESS_CHECK(actual[i] == expected[i]);
  }
  HARNESS_CHECK(actual.size() == expected.size());
  HARNESS_CHECK(help == kGoldenHelp);
}

// The usage line shows the program's path exactly as it was given.
HARNESS_CASE(usage_line_shows_program_as_given) {
  struct Row {
    std::string_view program;
    std::string_view usage;
  };
  // The blanks around the program's name stay even when the name is empty, so the last row expects
  // two blanks after the colon. The second row has a blank inside its path and expects it without
  // added quotes.
  constexpr Row rows[] = {
      {"...", "Usage: ... [OPTIONS] [FILTERS...]"},
      {"C:\\tools\\my suite.exe", "Usage: C:\\tools\\my suite.exe [OPTIONS] [FILTERS...]"},
      {"", "Usage:  [OPTIONS] [FILTERS...]"},
  };
  for (const Row& row : rows) {
    const std::string help = zarn::harness::help_text(row.program);
    HARNESS_CAPTURE(row.program);
    // front() needs a line to exist, which lines_of guarantees even for an empty text. The rest of
    // the help is not compared here.
    HARNESS_CHECK(lines_of(help).front() == row.usage);
  }
}

HARNESS_CASE(packing_fills_lines_up_to_the_width) {
  struct Row {
    std::string_view name;
    std::string_view text;
    std::size_t width;
    // An empty vector means that no line at all is expected, which differs from a vector holding
    // one empty string.
    std::vector<std::string> lines;
  };
  // The blank between two words counts towards the width: "aaaa bbbb" takes 4 + 1 + 4 = 9 columns
  // and fits in 9, while "aaaa bbbbb" takes 10 and wraps. The twelve-letter word is neither cut
  // nor joined to a neighbour at width 5. Unlike lines_of, packing drops empty lines, including
  // the one after a final line end. This table is const and not constexpr because its rows own
  // vectors of strings.
  const Row rows[] = {
      {"exactly the width fits", "aaaa bbbb", 9, {"aaaa bbbb"}},
      {"one column over wraps", "aaaa bbbbb", 9, {"aaaa", "bbbbb"}},
      {"a word wider than the width stands alone", "a bbbbbbbbbbbb c", 5,
       {"a", "bbbbbbbbbbbb", "c"}},
      {"runs of blanks and tabs collapse", "  a \t  b   ", 10, {"a b"}},
      {"each line packs on its own", "a b\nc d", 20, {"a b", "c d"}},
      {"empty and blank lines give nothing", "a\n\n   \nb\n", 20, {"a", "b"}},
      {"carriage returns count as blanks", "a b\r\nc\r\n", 20, {"a b", "c"}},
      {"no words at all", "", 20, {}},
  };
  for (const Row& row : rows) {
    const std::vector<std::string> packed = zarn::harness::pack_words(row.text, row.width);
    HARNESS_CAPTURE(row.name);
    // Comparing whole vectors checks the number of lines and their order along with the text, so
    // an extra empty line fails the row too.
    HARNESS_CHECK(packed == row.lines);
  }
}
