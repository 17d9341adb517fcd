// `TestDescriptor`: one registered case, fixed when the program is built.
// A registry is a plain array of descriptors handed to `run_harness`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "zarn/harness/source_location.hpp"

namespace zarn::harness {

class Bencher;

// A plain case: returns normally to pass, raises a `Failure` to fail.
using TestFn = void (*)();
// A plain benchmark: measures what it hands to `Bencher::iter`.
using BenchFn = void (*)(Bencher&);
// One row of a table-driven case: called with the descriptor's `row`.
using RowFn = void (*)(const void* row);

// Which family a case belongs to; selects the time thresholds used with
// --report-time and --ensure-time.
enum class TestKind : std::uint8_t { Unit, Integration, Doc, Unknown };

// Whether a case passes only by failing, and optionally which text its failure
// message must contain.
struct MustFail {
  enum class Mode : std::uint8_t { No, Yes, YesWithText };
  Mode mode = Mode::No;
  std::string_view expected;  // used with YesWithText only

  friend constexpr bool operator==(const MustFail&, const MustFail&) = default;
};

struct TestDescriptor {
  std::string_view name;
  bool ignore = false;
  std::optional<std::string_view> ignore_message;
  // Where the case's name stands in its source. The listing gives the name's
  // span from here to the name's end on the same line.
  SourceLocation where;
  MustFail must_fail;
  TestKind kind = TestKind::Unknown;
  // Exactly one of the three is set.
  TestFn function = nullptr;
  BenchFn bench_function = nullptr;
  RowFn row_function = nullptr;
  const void* row = nullptr;  // handed to row_function; lives as long as the program
  // The suite the case belongs to, empty for none, and its tags, words
  // separated by commas ("fast,io"), empty for none. Runs choose by them
  // (HARNESS_SUITES, HARNESS_TAGS); a JUnit report groups cases by suite.
  std::string_view suite;
  std::string_view tags;

  constexpr bool is_benchmark() const { return bench_function != nullptr; }

  // The same case in `suite_name`: `test("reads", &reads).in_suite("parsing")`.
  constexpr TestDescriptor in_suite(std::string_view suite_name) const {
    TestDescriptor copy = *this;
    copy.suite = suite_name;
    return copy;
  }
  // The same case with `tag_list` ("fast,io") as its tags.
  constexpr TestDescriptor tagged(std::string_view tag_list) const {
    TestDescriptor copy = *this;
    copy.tags = tag_list;
    return copy;
  }
};

}  // namespace zarn::harness
