// The checks as a case meets them: what a failed check says, that CHECK goes
// on and REQUIRE stops, the special checks, the context lines a failure
// carries, and that a passing check costs no allocation. Failing bodies run through the case runner, as the harness
// would run them, so that their messages can be compared whole.
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"
#include "zarn/harness/matchers.hpp"
#include "harness/run/case_runner.hpp"
#include "tests/harness/run_body.hpp"

// ThreadSanitizer's runtime defines the allocation operators itself, so this
// file cannot replace them there; the allocation count is left out of that
// build only.
#if defined(__SANITIZE_THREAD__)
#define COUNTS_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define COUNTS_ALLOCATIONS 0
#endif
#endif
#ifndef COUNTS_ALLOCATIONS
#define COUNTS_ALLOCATIONS 1
#endif

namespace {

thread_local std::size_t tl_allocations = 0;

}  // namespace

#if COUNTS_ALLOCATIONS
#if defined(__GNUC__) && !defined(__clang__)
// g++ 12 for Windows inlines these replacements into new expressions and then
// takes the free below for a mismatch with the malloc it saw.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
// Counts the calling thread's allocations.
void* operator new(std::size_t size) {
  ++tl_allocations;
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
// The non-throwing form too, since the plain delete below frees what it
// returns (the standard library's sorting buffers use it).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++tl_allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#endif

namespace {

using test_support::run_body;

std::string message_of(zarn::harness::TestFn body) { return run_body(body).message; }

// Where this file's checks stand, as a list of failed checks shows it.
std::string here(int line) { return std::string(__FILE__) + ':' + std::to_string(line) + ": "; }

int g_after_checks = 0;
int g_evaluations = 0;

}  // namespace

HARNESS_CASE(failed_comparisons_show_both_operands) {
  struct Row {
    zarn::harness::TestFn body;
    const char* message;
  };
  const Row rows[] = {
      {[] { int x = 2; HARNESS_CHECK(x == 3); }, "HARNESS_CHECK(x == 3) failed: 2 == 3"},
      {[] { std::string s = "a\"b"; HARNESS_CHECK(s != "a\"b"); },
       R"(HARNESS_CHECK(s != "a\"b") failed: "a\"b" != "a\"b")"},
      {[] { HARNESS_CHECK(2.5 < 1); }, "HARNESS_CHECK(2.5 < 1) failed: 2.5 < 1"},
      {[] { HARNESS_CHECK(3u <= 2u); }, "HARNESS_CHECK(3u <= 2u) failed: 3 <= 2"},
      {[] { HARNESS_CHECK('a' > 'b'); }, "HARNESS_CHECK('a' > 'b') failed: 'a' > 'b'"},
      {[] { std::vector<int> v{1, 2}; HARNESS_CHECK(v.size() >= 3); },
       "HARNESS_CHECK(v.size() >= 3) failed: 2 >= 3"},
      {[] { bool ready = false; HARNESS_CHECK(ready); }, "HARNESS_CHECK(ready) failed: false"},
      {[] { std::optional<int> none; HARNESS_CHECK(none == std::optional<int>(4)); },
       "HARNESS_CHECK(none == std::optional<int>(4)) failed: nullopt == 4"},
      // Operands are evaluated once: the failure shows the values compared,
      // not those of a second evaluation.
      {[] { HARNESS_CHECK(++g_evaluations == 5); }, "HARNESS_CHECK(++g_evaluations == 5) failed: 1 == 5"},
      {[] { volatile int level = 7; HARNESS_CHECK(level < 3); }, "HARNESS_CHECK(level < 3) failed: 7 < 3"},
  };
  g_evaluations = 0;
  for (const Row& row : rows) HARNESS_CHECK(message_of(row.body) == row.message);
  HARNESS_CHECK(g_evaluations == 1);
}

HARNESS_CASE(check_goes_on_and_require_stops) {
  g_after_checks = 0;
  zarn::harness::CaseResult checked = run_body([] {
    for (int row : {1, 2, 3}) HARNESS_CHECK(row % 2 == 0);
    ++g_after_checks;
  });
  HARNESS_CHECK(checked.outcome == zarn::harness::Outcome::Failed);
  HARNESS_CHECK(g_after_checks == 1);
  int line = __LINE__ - 5;
  HARNESS_CHECK(checked.message == "2 checks failed:\n  " + here(line) +
                                       "HARNESS_CHECK(row % 2 == 0) failed: 1 == 0\n  " +
                                       here(line) + "HARNESS_CHECK(row % 2 == 0) failed: 1 == 0");
  // Each failed check leaves its notice in the case's output as it happens.
  HARNESS_CHECK_CONTAINS(checked.captured, "HARNESS_CHECK(row % 2 == 0) failed: 1 == 0\n");

  g_after_checks = 0;
  zarn::harness::CaseResult required = run_body([] {
    HARNESS_REQUIRE(1 + 1 == 3);
    ++g_after_checks;
  });
  HARNESS_CHECK(required.message == "HARNESS_REQUIRE(1 + 1 == 3) failed: 2 == 3");
  HARNESS_CHECK(g_after_checks == 0);

  // A failure that ends the case comes after the checks that failed before it.
  std::string both = message_of([] {
    HARNESS_CHECK(false);
    HARNESS_REQUIRE(false);
  });
  HARNESS_CHECK_CONTAINS(both, "HARNESS_CHECK(false) failed: false\nHARNESS_REQUIRE(false) failed: false");
}

HARNESS_CASE(special_checks) {
  struct Row {
    zarn::harness::TestFn body;
    const char* message;  // empty: the body passes
  };
  const Row rows[] = {
      {[] { HARNESS_CHECK_THROWS_AS(throw std::invalid_argument("bad word"), std::invalid_argument); }, ""},
      {[] { HARNESS_CHECK_THROWS_AS(throw std::invalid_argument("bad word"), std::logic_error, "bad"); }, ""},
      {[] { HARNESS_CHECK_THROWS_AS(static_cast<void>(0), std::invalid_argument); },
       "HARNESS_CHECK_THROWS_AS(static_cast<void>(0), std::invalid_argument) failed: it threw nothing"},
      // Another type shows by its name, and by its what() when it has one.
      {[] { HARNESS_CHECK_THROWS_AS(throw 3, std::invalid_argument); },
       "HARNESS_CHECK_THROWS_AS(throw 3, std::invalid_argument) failed: it threw int"},
      {[] { HARNESS_CHECK_THROWS_AS(throw std::out_of_range("row 9"), std::invalid_argument); },
       "HARNESS_CHECK_THROWS_AS(throw std::out_of_range(\"row 9\"), std::invalid_argument) failed: "
       "it threw std::out_of_range, what(): \"row 9\""},
      {[] { HARNESS_REQUIRE_THROWS_AS(static_cast<void>(0), std::exception); },
       "HARNESS_REQUIRE_THROWS_AS(static_cast<void>(0), std::exception) failed: it threw nothing"},
      {[] { HARNESS_REQUIRE_THROWS_AS(throw std::runtime_error("x"), std::exception, "x"); }, ""},
      {[] { HARNESS_CHECK_NOTHROW(std::string("no").size()); }, ""},
      {[] { HARNESS_CHECK_NOTHROW(throw std::length_error("too long")); },
       "HARNESS_CHECK_NOTHROW(throw std::length_error(\"too long\")) failed: "
       "it threw std::length_error, what(): \"too long\""},
      {[] { HARNESS_REQUIRE_NOTHROW(throw 'c'); },
       "HARNESS_REQUIRE_NOTHROW(throw 'c') failed: it threw char"},
      // A failure from inside shows its own message.
      {[] { HARNESS_CHECK_NOTHROW(zarn::harness::fail("inner")); },
       "HARNESS_CHECK_NOTHROW(zarn::harness::fail(\"inner\")) failed: it threw zarn::harness::Failure: \"inner\""},
      {[] { HARNESS_CHECK_THROWS_AS(throw std::runtime_error("late"), std::runtime_error, "early"); },
       "HARNESS_CHECK_THROWS_AS(throw std::runtime_error(\"late\"), std::runtime_error) failed: "
       "its message \"late\" does not contain \"early\""},
      {[] { HARNESS_CHECK_CONTAINS(std::string("hello world"), "world"); }, ""},
      {[] { HARNESS_CHECK_CONTAINS("hello", "x\n"); },
       "HARNESS_CHECK_CONTAINS(\"hello\" contains \"x\\n\") failed: \"hello\" does not contain \"x\\n\""},
      {[] { HARNESS_CHECK_NEAR(0.1 + 0.2, 0.3, 1e-12); }, ""},
      {[] { HARNESS_REQUIRE_CONTAINS(std::string_view("abc"), "d"); },
       "HARNESS_REQUIRE_CONTAINS(std::string_view(\"abc\") contains \"d\") failed: \"abc\" does not contain \"d\""},
      {[] { HARNESS_CHECK_NEAR(1.0, 1.5, 0.25); },
       "HARNESS_CHECK_NEAR(1.0 near 1.5) failed: 1 and 1.5 differ by 0.5, more than 0.25"},
      // Each operand in its own type's shortest form: a float 0.4 is not
      // widened to 0.4000000059604645.
      {[] { HARNESS_REQUIRE_NEAR(0.4f, 0.5f, 0.01f); },
       "HARNESS_REQUIRE_NEAR(0.4f near 0.5f) failed: 0.4 and 0.5 differ by 0.099999994, more than 0.01"},
      {[] { HARNESS_CHECK_NEAR(0.4, 3, 0.5); },
       "HARNESS_CHECK_NEAR(0.4 near 3) failed: 0.4 and 3 differ by 2.6, more than 0.5"},
      {[] { HARNESS_CHECK_NEAR(7, 9, 2); }, ""},
      {[] { HARNESS_CHECK_NEAR(2u, 9u, 3u); },
       "HARNESS_CHECK_NEAR(2u near 9u) failed: 2 and 9 differ by 7, more than 3"},
      {[] { HARNESS_CHECK_NEAR(std::nan(""), std::nan(""), 1.0); },
       "HARNESS_CHECK_NEAR(std::nan(\"\") near std::nan(\"\")) failed: nan and nan differ by nan, more than 1"},
  };
  for (const Row& row : rows) HARNESS_CHECK(message_of(row.body) == row.message);
}

HARNESS_CASE(context_lines_follow_failures_within_their_scope) {
  // Outermost first, gone when its scope ends; CHECK, REQUIRE and fail alike.
  zarn::harness::CaseResult result = run_body([] {
    int row = 3;
    HARNESS_INFO("table " << "squares");
    {
      HARNESS_CAPTURE(row);
      HARNESS_CHECK(row == 4);
    }
    HARNESS_REQUIRE(row == 5);
  });
  HARNESS_CHECK(result.message ==
                "HARNESS_CHECK(row == 4) failed: 3 == 4\n  info: table squares\n  info: row := 3\n"
                "HARNESS_REQUIRE(row == 5) failed: 3 == 5\n  info: table squares");
  // The notice in the output carries the context too.
  HARNESS_CHECK_CONTAINS(result.captured, "3 == 4\n  info: table squares\n  info: row := 3\n");

  HARNESS_CHECK(message_of([] {
    std::string word = "a\tb";
    HARNESS_CAPTURE(word);
    zarn::harness::fail("no");
  }) == "no\n  info: word := \"a\\tb\"");

  // In a list of failed checks, a check's context stays under it.
  zarn::harness::CaseResult listed = run_body([] {
    for (int i : {1, 2}) {
      HARNESS_INFO("i=" << i);
      HARNESS_CHECK(i == 0);
    }
  });
  int line = __LINE__ - 3;
  HARNESS_CHECK(listed.message == "2 checks failed:\n  " + here(line) +
                                      "HARNESS_CHECK(i == 0) failed: 1 == 0\n    info: i=1\n  " +
                                      here(line) + "HARNESS_CHECK(i == 0) failed: 2 == 0\n    info: i=2");
}

HARNESS_CASE(context_is_written_only_for_failures_and_per_thread) {
  g_evaluations = 0;
  std::string message = message_of([] {
    HARNESS_INFO("evaluated " << ++g_evaluations);
    for (int i = 0; i < 3; ++i) HARNESS_CHECK(i < 3);
    HARNESS_CHECK(g_evaluations == 0);
    HARNESS_CHECK(false);
  });
  HARNESS_CHECK(message == "HARNESS_CHECK(false) failed: false\n  info: evaluated 1");

  // A thread that the case starts has none of the case's context.
  message = message_of([] {
    HARNESS_INFO("on the case's thread");
    std::string seen;
    std::thread other([&] {
      try {
        HARNESS_REQUIRE(1 == 2);
      } catch (const zarn::harness::Failure& failure) {
        seen = failure.message();
      }
    });
    other.join();
    zarn::harness::fail(seen);
  });
  HARNESS_CHECK(message == "HARNESS_REQUIRE(1 == 2) failed: 1 == 2\n  info: on the case's thread");

  // A case run from inside this one starts without this one's context.
  HARNESS_INFO("the outer case");
  HARNESS_CHECK(message_of([] { HARNESS_CHECK(false); }) == "HARNESS_CHECK(false) failed: false");
}

#if COUNTS_ALLOCATIONS
HARNESS_CASE(passing_checks_allocate_nothing) {
#else
HARNESS_IGNORED(passing_checks_allocate_nothing, "allocations are not counted under ThreadSanitizer") {
#endif
  std::string long_text(100, 'x');
  std::vector<int> numbers{1, 2, 3};
  std::size_t before = tl_allocations;
  HARNESS_INFO("numbers " << numbers.size());
  HARNESS_CAPTURE(long_text);
  HARNESS_CHECK(numbers.size() == 3);
  HARNESS_CHECK(long_text == std::string_view(long_text));
  HARNESS_CHECK(1.5 < 2);
  HARNESS_CHECK(!long_text.empty());
  HARNESS_REQUIRE(numbers[0] != 0);
  HARNESS_CHECK_CONTAINS(long_text, "xx");
  HARNESS_CHECK_NEAR(1.0, 1.0, 0.0);
  HARNESS_CHECK_NOTHROW(numbers.at(2));
  {
    using namespace zarn::harness::matchers;
    HARNESS_CHECK_THAT(long_text, all_of(starts_with("xx"), ends_with("x"), not_(is_empty())));
    HARNESS_CHECK_THAT(numbers, any_of(size_is(3), contains(2)));
    HARNESS_CHECK_THAT(numbers, elements_are(1, 2, 3));
    HARNESS_CHECK_THAT(numbers, unordered_elements_are(3, 1, 2));
    HARNESS_CHECK_THAT(numbers, each(not_(0)));
    HARNESS_CHECK_THAT(1.5, near(1.5, 0.0));
  }
  std::size_t after = tl_allocations;
  HARNESS_CHECK(after - before == 0u);
}
