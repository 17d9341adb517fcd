// Cases that use the checks and declarations beyond the plain ones, run as a
// child process by vocabulary_test.cpp: matchers, line diffs, statements
// that must exit or crash, and cases generated from values.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"
#include "zarn/harness/death.hpp"
#include "zarn/harness/matchers.hpp"
#include "zarn/harness/values.hpp"

using namespace zarn::harness::matchers;

namespace {

// Cases whose outcomes, failures included, are the material for the test that runs this program.
// Some pass, some fail a check and go on, and some stop at a failed requirement, so the lines
// printed after the checks show how far a case got. IsEven, with matches and describe, is a
// hand-written matcher used inside the library's own.
struct IsEven {
  bool matches(int n) const { return n % 2 == 0; }
  std::string describe() const { return "is even"; }
};

const std::vector<int> kPrimes{2, 3, 5, 7};

}  // namespace

HARNESS_CASE(matchers_pass) {
  const std::string name = "tmp_report.txt";
  HARNESS_CHECK_THAT(name, all_of(starts_with("tmp_"), ends_with(".txt"), has_substring("report")));
  HARNESS_CHECK_THAT(name, equals_ignoring_case("TMP_Report.TXT"));
  HARNESS_CHECK_THAT(name, matches_regex("[a-z_]+\\.txt"));
  HARNESS_CHECK_THAT(kPrimes, elements_are(2, 3, 5, 7));
  HARNESS_CHECK_THAT(kPrimes, unordered_elements_are(7, 5, 3, 2));
  HARNESS_CHECK_THAT(kPrimes, all_of(contains(IsEven{}), size_is(4), not_(is_empty())));
  // A plain value can stand where a matcher is expected: 2 is allowed by name, and 3, 5 and 7 are
  // odd.
  HARNESS_CHECK_THAT(kPrimes, each(any_of(2, not_(IsEven{}))));
  // The sum misses 0.3 by about 5.6e-17, well within 1e-12; the same comparison with 1e-17 fails
  // in the next case.
  HARNESS_REQUIRE_THAT(0.1 + 0.2, near(0.3, 1e-12));
  HARNESS_REQUIRE_THAT(1000.0, within_relative(1001.0, 0.001));
}

HARNESS_CASE(matchers_fail_and_go_on) {
  const std::string name = "var_report.txt";
  HARNESS_CHECK_THAT(name, starts_with("tmp_"));
  // Fails only because the whole text must match; a search would have found `var`.
  HARNESS_CHECK_THAT(name, matches_regex("[a-z]+"));
  // Asks for two fives, where the list has one and a 7.
  HARNESS_CHECK_THAT(kPrimes, unordered_elements_are(2, 3, 5, 5));
  HARNESS_CHECK_THAT(kPrimes, each(IsEven{}));
  HARNESS_CHECK_THAT(kPrimes, all_of(size_is(4), not_(contains(7))));
  HARNESS_CHECK_THAT(0.1 + 0.2, near(0.3, 1e-17));
  std::cout << "went on after the failed checks\n";
}

HARNESS_CASE(matchers_require_stops) {
  HARNESS_REQUIRE_THAT(std::vector<std::string>{}, contains("x"));
  std::cout << "not reached\n";
}

HARNESS_CASE(diff_of_lines) {
  std::string report;
  for (int i = 1; i <= 12; ++i) report += "row " + std::to_string(i) + "\n";
  std::string expected = report;
  // Changes one line of twelve, leaving equal lines on both sides of it.
  expected.replace(expected.find("row 9"), 5, "row nine");
  HARNESS_CHECK(report == expected);
}

HARNESS_CASE(diff_of_a_long_line) {
  // The two texts share 91 characters and differ in the last.
  const std::string line(90, '=');
  zarn::harness::check_eq(line + "|a", line + "|b");
}

HARNESS_CASE(no_diff_for_short_text) {
  const std::string word = "cat";
  HARNESS_CHECK(word == "cap");
}

HARNESS_CASE(exits_and_crashes_as_expected) {
  HARNESS_CHECK_EXITS(std::exit(3), 3);
  HARNESS_CHECK_EXITS(std::_Exit(0), 0);
  HARNESS_CHECK_CRASHES(std::abort());
  // Without volatile the compiler could drop the write, and nothing would crash.
  HARNESS_CHECK_CRASHES(*static_cast<volatile int*>(nullptr) = 1);
  std::cout << "the case itself goes on\n";
}

HARNESS_CASE(exits_otherwise) {
  // Ends with 2 where 3 is expected, after writing to both output streams.
  HARNESS_CHECK_EXITS(std::cout << "leaving\n"; std::fprintf(stderr, "with 2\n"); std::exit(2), 3);
  HARNESS_CHECK_EXITS(std::cout << "no exit here", 0);
  // An orderly exit is not a crash, and neither is the exception below.
  HARNESS_CHECK_CRASHES(std::exit(0));
  HARNESS_CHECK_CRASHES(throw std::runtime_error("no crash"));
}

HARNESS_CASE(require_crashes_stops) {
  HARNESS_REQUIRE_CRASHES(static_cast<void>(0));
  std::cout << "not reached\n";
}

namespace {
// 0 and 3 pass the check below; 11 fails it, as its square is 121.
constexpr int kNumbers[] = {0, 3, 11};
constexpr std::string_view kWords[] = {"alpha", "beta"};
constexpr std::string_view kPhrases[] = {"two words", "x"};
}  // namespace

HARNESS_VALUES(square_below_100, kNumbers, n) { HARNESS_CHECK(n * n < 100); }
// `beta` has exactly 4 letters, the least that passes.
HARNESS_VALUES(word, kWords, w) { HARNESS_CHECK(w.size() >= 4); }
HARNESS_VALUES(phrase, kPhrases, p) { HARNESS_CHECK(!p.empty()); }
