// Cases declared where they are written, from two source files of one
// executable with the ready-made main: every kind of case, fixtures, tables
// and typed cases, and the registry they end up in.
#include <algorithm>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "zarn/harness/bencher.hpp"
#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"

namespace {

bool registered(std::string_view name) {
  auto cases = zarn::harness::registered_cases();
  return std::any_of(cases.begin(), cases.end(),
                     [&](const zarn::harness::TestDescriptor& test) { return test.name == name; });
}

const zarn::harness::TestDescriptor* find(std::string_view name) {
  for (const zarn::harness::TestDescriptor& test : zarn::harness::registered_cases()) {
    if (test.name == name) return &test;
  }
  return nullptr;
}

int g_live_fixtures = 0;

// Which type a typed case's body last ran with.
std::string g_typed_ran;
template <class T>
std::string type_label() {
  if constexpr (std::is_same_v<T, int>) return "int";
  if constexpr (std::is_same_v<T, std::string>) return "string";
  if constexpr (std::is_same_v<T, std::pair<int, long>>) return "pair";
  return "other";
}

// Setup and teardown are the constructor and destructor.
struct Counter {
  Counter() { ++g_live_fixtures; }
  ~Counter() { --g_live_fixtures; }
  int count = 10;
};

struct SquareRow {
  std::string_view label;
  int n;
  int square;
};
constexpr SquareRow kSquares[] = {{"zero", 0, 0}, {"three", 3, 9}, {"minus_two", -2, 4}};

}  // namespace

HARNESS_CASE(a_case_in_another_file_is_found) {
  HARNESS_CHECK(registered("declared_in_the_second_file"));
}

HARNESS_CASE(kinds_of_cases_are_registered_as_declared) {
  const zarn::harness::TestDescriptor* must_fail = find("must_fail_with_text");
  HARNESS_REQUIRE(must_fail != nullptr);
  HARNESS_CHECK(must_fail->must_fail == zarn::harness::MustFail{zarn::harness::MustFail::Mode::YesWithText, "broken"});
  const zarn::harness::TestDescriptor* ignored = find("ignored_with_reason");
  HARNESS_REQUIRE(ignored != nullptr);
  HARNESS_CHECK(ignored->ignore);
  HARNESS_CHECK(ignored->ignore_message == std::optional<std::string_view>("needs a network"));
  const zarn::harness::TestDescriptor* bench = find("bench_adds");
  HARNESS_REQUIRE(bench != nullptr);
  HARNESS_CHECK(bench->is_benchmark());
  const zarn::harness::TestDescriptor* plain = find("a_case_in_another_file_is_found");
  HARNESS_REQUIRE(plain != nullptr);
  HARNESS_CHECK_CONTAINS(plain->where.file, "tests/harness/case/cases_test.cpp");
}

HARNESS_CASE(each_table_row_is_a_case_of_its_own) {
  for (std::string_view name : {"squares/zero", "squares/three", "squares/minus_two"}) {
    HARNESS_CHECK(registered(name));
  }
}

HARNESS_TABLE(squares, kSquares, row) { HARNESS_CHECK(row.n * row.n == row.square); }

HARNESS_FIXTURE_CASE(Counter, fixture_members_are_fresh) {
  HARNESS_CHECK(g_live_fixtures == 1);
  HARNESS_CHECK(count == 10);
  count = 0;  // the next case on this fixture still starts from 10
}

HARNESS_FIXTURE_CASE(Counter, fixture_members_are_fresh_again) {
  HARNESS_CHECK(count == 10);
  count = 0;
}

HARNESS_MUST_FAIL(must_fail_with_text, "broken") { HARNESS_CHECK(std::string("broken") == "fine"); }

HARNESS_IGNORED(ignored_with_reason, "needs a network") { HARNESS_CHECK(false); }

HARNESS_BENCH(bench_adds) {
  int total = 0;
  bencher.iter([&] { return total += 1; });
}

HARNESS_TYPED_CASE(typed, T, int, std::string, std::pair<int, long>) {
  T value{};
  HARNESS_CHECK(value == T{});
  g_typed_ran = type_label<T>();
}

// Each type is a case of its own, named as the type is written, whose body
// runs with that type.
HARNESS_CASE(each_type_of_a_typed_case_is_a_case_of_its_own) {
  struct Row {
    const char* name;
    const char* ran;
  };
  const Row rows[] = {{"typed/int", "int"}, {"typed/std::string", "string"},
                      {"typed/std::pair<int, long>", "pair"}};
  for (const Row& row : rows) {
    const zarn::harness::TestDescriptor* test = find(row.name);
    HARNESS_CAPTURE(row.name);
    HARNESS_REQUIRE(test != nullptr);
    g_typed_ran.clear();
    test->function();
    HARNESS_CHECK(g_typed_ran == row.ran);
    HARNESS_CHECK_CONTAINS(test->where.file, "tests/harness/case/cases_test.cpp");
  }
}
