// Declaring cases for a registry without writing descriptors by hand:
//
//   constexpr zarn::harness::TestDescriptor tests[] = {
//       zarn::harness::test("parses_empty_input", &parses_empty_input),
//       zarn::harness::must_fail("rejects_garbage", &rejects_garbage, "bad value"),
//       zarn::harness::ignored("slow_roundtrip", &slow_roundtrip, "takes a minute"),
//       zarn::harness::bench("bench_parse", &bench_parse),
//   };
//
// Each declaration records the place where it stands as the case's source span.
// A case joins a suite and carries tags with
// `zarn::harness::test("parses_empty_input", &parses_empty_input).in_suite("parsing").tagged("fast,io")`.
#pragma once

#include <string_view>

#include "zarn/harness/source_location.hpp"
#include "zarn/harness/test_descriptor.hpp"

namespace zarn::harness {

namespace detail {

// The optional suite and tags that follow a case macro's own arguments:
// `HARNESS_CASE(reads, "parsing", "fast,io")`.
struct Grouping {
  constexpr Grouping() = default;
  constexpr Grouping(std::string_view suite_name, std::string_view tag_list = {})
      : suite(suite_name), tags(tag_list) {}
  std::string_view suite;
  std::string_view tags;
};

constexpr TestDescriptor grouped(TestDescriptor d, Grouping grouping) {
  d.suite = grouping.suite;
  d.tags = grouping.tags;
  return d;
}

constexpr TestDescriptor declared(std::string_view name, SourceLocation where) {
  TestDescriptor d;
  d.name = name;
  d.where = where;
  d.kind = TestKind::Unit;
  return d;
}
}  // namespace detail

// A plain case: passes when `fn` returns.
constexpr TestDescriptor test(std::string_view name, TestFn fn,
                              SourceLocation where = SourceLocation::current()) {
  TestDescriptor d = detail::declared(name, where);
  d.function = fn;
  return d;
}

// A case that passes only by failing; with a non-empty `expected`, only when its
// failure message contains that text.
constexpr TestDescriptor must_fail(std::string_view name, TestFn fn, std::string_view expected = {},
                                   SourceLocation where = SourceLocation::current()) {
  TestDescriptor d = detail::declared(name, where);
  d.function = fn;
  d.must_fail = expected.empty() ? MustFail{MustFail::Mode::Yes, {}}
                                 : MustFail{MustFail::Mode::YesWithText, expected};
  return d;
}

// A case that runs only with --ignored or --include-ignored; `message` says why.
constexpr TestDescriptor ignored(std::string_view name, TestFn fn, std::string_view message = {},
                                 SourceLocation where = SourceLocation::current()) {
  TestDescriptor d = detail::declared(name, where);
  d.function = fn;
  d.ignore = true;
  if (!message.empty()) d.ignore_message = message;
  return d;
}

// A benchmark: measured with --bench, run once as a case otherwise.
constexpr TestDescriptor bench(std::string_view name, BenchFn fn,
                               SourceLocation where = SourceLocation::current()) {
  TestDescriptor d = detail::declared(name, where);
  d.bench_function = fn;
  return d;
}

}  // namespace zarn::harness
