// The rows of the option table. The help output is built from these texts, so
// their wording and line breaks are what users read.
#include "harness/options/option_table.hpp"

#include <array>

namespace zarn::harness {

namespace {

// Joins string literals at compile time, so that two help texts can share a
// paragraph without a copy of it in each.
template <std::size_t... N>
constexpr auto join(const char (&... parts)[N]) {
  // Each N counts its literal's closing NUL, so the sum less one per part is the text alone, and
  // the last + 1 leaves room for a single NUL. Joining "ab" and "c" has N of 3 and 2, giving 5 - 2
  // + 1 = 4 elements. The zero fill supplies that final NUL, which no step below writes.
  std::array<char, (N + ...) - sizeof...(N) + 1> out{};
  std::size_t at = 0;
  // Captures `at` by reference, so each part goes on where the one before it ended; the comma fold
  // below calls this in argument order.
  auto append = [&](const char* part, std::size_t size) {
    // Stops one short of `size` to leave out the part's own NUL. Copying it would put a NUL inside
    // the help text and run past the end of `out`.
    for (std::size_t i = 0; i + 1 < size; ++i) out[at++] = part[i];
  };
  (append(parts, N), ...);
  return out;
}

// The view owns nothing, so the array must outlive it. The joined texts below are namespace-scope
// constants, which keeps the views in `kTable` valid for the whole program.
template <std::size_t N>
constexpr std::string_view view(const std::array<char, N>& text) {
  return {text.data(), N - 1};
}

// Help lines are packed one by one into the help's 54-column text column, so
// these lines are kept within it to come out as written.
constexpr char kThresholdParagraph[] =
    "The warn and critical times come from the settings\n"
    "`HARNESS_TIME_UNIT`, `HARNESS_TIME_INTEGRATION` and\n"
    "`HARNESS_TIME_DOC`, one for each family of tests.\n"
    "\n"
    "Each is written `VARIABLE=WARN_TIME,CRITICAL_TIME`,\n"
    "with both durations in milliseconds: `500,2000`\n"
    "means a warn time of 0.5 seconds and a critical time\n"
    "of 2 seconds.\n";

// `kThresholdParagraph` has to stay a char array, because `join` deduces each length from the
// array type. It already ends in a line break, so the lone "\n" after it makes a blank line.
constexpr auto kReportTimeHelp = join(
    "Show execution time of each test.\n"
    "\n",
    kThresholdParagraph,
    "\n"
    "Not available for --format=terse");

constexpr auto kEnsureTimeHelp = join(
    "Treat excess of the test execution time limit as error.\n"
    "\n",
    kThresholdParagraph,
    "\n"
    "`CRITICAL_TIME` here means the limit that should not be exceeded by test.");

using enum OptionId;
using enum ValueKind;

// A row's position is its lookup key, so a new option needs its enumerator and its row at the same
// place. `kOptionCount` is computed from `ShuffleSeed`, so an enumerator added after that one
// needs the count changed too. Rows that stop early take `experimental` = false and `listed` =
// true.
constexpr std::array<OptionRow, kOptionCount> kTable{{
    {IncludeIgnored, "", "include-ignored", Flag, "", "Run ignored and not ignored tests"},
    {Ignored, "", "ignored", Flag, "", "Run only ignored tests"},
    {ForceRunInProcess, "", "force-run-in-process", Flag, "",
     "Force tests to run in the harness's own process, where a failure would end the "
     "process at once",
     true},
    {ExcludeMustFail, "", "exclude-must-fail", Flag, "", "Exclude tests that are declared to fail",
     true},
    {Test, "", "test", Flag, "", "Run tests and not benchmarks"},
    {Bench, "", "bench", Flag, "", "Run benchmarks instead of tests"},
    {List, "", "list", Flag, "", "List all tests and benchmarks"},
    {FailFast, "", "fail-fast", Flag, "", "Don't start new tests after the first failure", true},
    {Help, "h", "help", Flag, "", "Display this message"},
    {Logfile, "", "logfile", Single, "PATH", "Write logs to the specified file (deprecated)"},
    {NoCapture, "", "no-capture", Flag, "",
     "don't capture stdout/stderr of each task, allow printing directly"},
    {NoCaptureDeprecated, "", "nocapture", Flag, "", "Deprecated, use `--no-capture`", false,
     false},
    {TestThreads, "", "test-threads", Single, "n_threads",
     "Number of threads used for running tests in parallel"},
    {Skip, "", "skip", Repeatable, "FILTER",
     "Skip tests whose names contain FILTER (this flag can be used multiple times)"},
    {Quiet, "q", "quiet", Flag, "",
     "Display one character per test instead of one line. Alias to --format=terse"},
    {Exact, "", "exact", Flag, "", "Exactly match filters rather than by substring"},
    {Color, "", "color", Single, "auto|always|never",
     "Configure coloring of output:\n"
     "auto   = colorize if stdout is a tty and tests are run on serially (default);\n"
     "always = always colorize output;\n"
     "never  = never colorize output;"},
    {Format, "", "format", Single, "pretty|terse|json|junit",
     "Configure formatting of output:\n"
     "pretty = Print verbose output;\n"
     "terse  = Display one character per test;\n"
     "json   = Output a json document;\n"
     "junit  = Output a JUnit document"},
    {ShowOutput, "", "show-output", Flag, "", "Show captured stdout of successful tests"},
    {Unstable, "Z", "", Single, "unstable-options",
     "Enable experimental flags:\n"
     "unstable-options = Allow use of experimental features"},
    {ReportTime, "", "report-time", Flag, "", view(kReportTimeHelp), true},
    {EnsureTime, "", "ensure-time", Flag, "", view(kEnsureTimeHelp), true},
    {Shuffle, "", "shuffle", Flag, "", "Run tests in random order", true},
    {ShuffleSeed, "", "shuffle-seed", Single, "SEED",
     "Run tests in random order; seed the random number generator with SEED", true},
}};

// Also catches a forgotten row: the array's size is fixed, so with the last one left out, element
// 23 would be zero-filled and carry id 0.
constexpr bool rows_follow_ids() {
  for (std::size_t i = 0; i < kTable.size(); ++i) {
    // With `Test` and `Bench` swapped, for example, position 4 would hold id 5.
    if (static_cast<std::size_t>(kTable[i].id) != i) return false;
  }
  return true;
}
static_assert(rows_follow_ids(), "option rows must stand in OptionId order");

}  // namespace

std::span<const OptionRow> option_table() { return kTable; }

// The id is used directly as the index, so it must be a declared enumerator: `Help` is 8 and gives
// `kTable[8]`.
const OptionRow& option_row(OptionId id) { return kTable[static_cast<std::size_t>(id)]; }

}  // namespace zarn::harness
