// Declaring cases where they are written, from any number of source files of
// one executable; they are collected into one registry at start-up.
//
//   HARNESS_CASE(adds_small_numbers) { HARNESS_CHECK(1 + 1 == 2); }
//   HARNESS_MUST_FAIL(rejects_garbage, "bad value") { parse("garbage"); }
//   HARNESS_IGNORED(talks_to_the_network, "needs a network") { ... }
//   HARNESS_BENCH(parses_fast) { bencher.iter([] { return parse("x"); }); }
//   HARNESS_FIXTURE_CASE(TempDir, writes_a_file) { ... members of TempDir ... }
//   HARNESS_TABLE(squares, kSquareRows, row) { HARNESS_CHECK(row.n * row.n == row.square); }
//   HARNESS_TYPED_CASE(round_trips, T, int, long, std::string) { ... uses T ... }
//
// Every macro but HARNESS_TYPED_CASE takes, after its own arguments, the
// case's suite and its tags (words separated by commas), both optional:
//
//   HARNESS_CASE(parses_numbers, "parsing", "fast,io") { ... }
//   HARNESS_TABLE(squares, kSquareRows, row, "arithmetic") { ... }
//
// Inside any of them, HARNESS_SECTION runs one body down several paths
// (harness/section.hpp) and HARNESS_SKIP ends the case as ignored
// (harness/skip.hpp).
//
// Cases must live in an executable's own sources or in an object library
// linked into it: a static library's object file that nothing else refers to
// is left out by the linker, and its cases with it. Link `harness_main` for a
// ready-made main, or pass `zarn::harness::registered_cases()` to `zarn::harness::main`.
#pragma once

#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

#include "zarn/harness/declare.hpp"
#include "zarn/harness/detail/enlisting.hpp"
#include "zarn/harness/section.hpp"
#include "zarn/harness/skip.hpp"
#include "zarn/harness/source_location.hpp"
#include "zarn/harness/test_descriptor.hpp"

namespace zarn::harness {

class Bencher;

// Every case declared with the macros below, in no particular order. Filled
// before main runs; the run sorts by name.
std::span<const TestDescriptor> registered_cases();
// The same cases as pointers to the macros' own descriptors, without a copy;
// what the ready-made main hands to the run.
std::span<const TestDescriptor* const> enlisted_cases();

namespace detail {

// Adds one case per row, named "<table>/<row label>"; the names are kept by
// the registry.
void register_row(std::string_view table, std::string_view label, RowFn function, const void* row,
                  SourceLocation where, Grouping grouping);

// Registers each row of `rows` (an array or container with static storage);
// a row's label is its `label` member.
template <class Rows>
struct TableRegistrar {
  TableRegistrar(std::string_view name, const Rows& rows, RowFn function, SourceLocation where,
                 Grouping grouping) {
    for (const auto& row : rows) {
      register_row(name, std::string_view(row.label), function, static_cast<const void*>(&row),
                   where, grouping);
    }
  }
};

// Adds one case per function, named "<name>/<type>" after the types as
// `types` spells them (the macro's list, split at its top-level commas); the
// names are kept by the registry.
void register_typed(std::string_view name, std::string_view types, std::span<const TestFn> functions,
                    SourceLocation where);

// Registers `Case::body<T>` for each of `Types`.
template <class Case, class... Types>
struct TypedRegistrar {
  TypedRegistrar(std::string_view name, std::string_view types, SourceLocation where) {
    const TestFn functions[] = {&Case::template body<Types>...};
    register_typed(name, types, functions, where);
  }
};

// std::begin and std::end come with <string_view> and <span>.
template <class Rows>
using RowOf = std::remove_cvref_t<decltype(*std::begin(std::declval<const Rows&>()))>;

}  // namespace detail

}  // namespace zarn::harness

// The descriptor `descriptor` with the suite and tags a macro was given after
// its own arguments, if any.
#define HARNESS_DETAIL_GROUPED(descriptor, ...) \
  ::zarn::harness::detail::grouped(descriptor, ::zarn::harness::detail::Grouping{__VA_ARGS__})

// A plain case: passes when its body returns and every check in it held.
#define HARNESS_CASE(name, ...)                                                             \
  static void harness_case_##name();                                                        \
  HARNESS_DETAIL_ENLIST(name, HARNESS_DETAIL_GROUPED(::zarn::harness::test(#name, &harness_case_##name, \
                                                                     HARNESS_DETAIL_HERE),  \
                                                   __VA_ARGS__));                           \
  static void harness_case_##name()

// A case that passes only by failing; with a non-empty `expected` text, only
// when its failure message contains that text.
#define HARNESS_MUST_FAIL(name, expected, ...)                                              \
  static void harness_case_##name();                                                        \
  HARNESS_DETAIL_ENLIST(name, HARNESS_DETAIL_GROUPED(::zarn::harness::must_fail(#name, &harness_case_##name, \
                                                                          expected,         \
                                                                          HARNESS_DETAIL_HERE), \
                                                   __VA_ARGS__));                           \
  static void harness_case_##name()

// A case that runs only with --ignored or --include-ignored; `reason` says why.
#define HARNESS_IGNORED(name, reason, ...)                                                  \
  static void harness_case_##name();                                                        \
  HARNESS_DETAIL_ENLIST(name, HARNESS_DETAIL_GROUPED(::zarn::harness::ignored(#name, &harness_case_##name, \
                                                                        reason,             \
                                                                        HARNESS_DETAIL_HERE), \
                                                   __VA_ARGS__));                           \
  static void harness_case_##name()

// A benchmark: its body receives `bencher`; measured with --bench, run once
// as a case otherwise.
#define HARNESS_BENCH(name, ...)                                                            \
  static void harness_bench_##name(::zarn::harness::Bencher& bencher);                            \
  HARNESS_DETAIL_ENLIST(name, HARNESS_DETAIL_GROUPED(::zarn::harness::bench(#name, &harness_bench_##name, \
                                                                      HARNESS_DETAIL_HERE), \
                                                   __VA_ARGS__));                           \
  static void harness_bench_##name([[maybe_unused]] ::zarn::harness::Bencher& bencher)

// A case on a fixture: the body is a member function of a type derived from
// `Fixture`, so it sees the fixture's members. A fresh fixture is made for
// each run of the case, on the case's own thread; its constructor is the
// setup, its destructor the teardown.
#define HARNESS_FIXTURE_CASE(Fixture, name, ...)                                            \
  namespace {                                                                               \
  struct harness_fixture_##name : Fixture {                                                 \
    void harness_body();                                                                    \
  };                                                                                        \
  }                                                                                         \
  static void harness_case_##name() { harness_fixture_##name{}.harness_body(); }            \
  HARNESS_DETAIL_ENLIST(name, HARNESS_DETAIL_GROUPED(::zarn::harness::test(#name, &harness_case_##name, \
                                                                     HARNESS_DETAIL_HERE),  \
                                                   __VA_ARGS__));                           \
  void harness_fixture_##name::harness_body()

// A table-driven case: one case per row of `rows`, named "name/LABEL" after
// the row's `label` member; the body sees the row as `row_name`.
#define HARNESS_TABLE(name, rows, row_name, ...)                                            \
  static void harness_table_##name(const ::zarn::harness::detail::RowOf<decltype(rows)>& row_name); \
  static const ::zarn::harness::detail::TableRegistrar<decltype(rows)> harness_registrar_##name{  \
      #name, rows,                                                                          \
      [](const void* harness_row) {                                                         \
        harness_table_##name(                                                               \
            *static_cast<const ::zarn::harness::detail::RowOf<decltype(rows)>*>(harness_row));    \
      },                                                                                    \
      HARNESS_DETAIL_HERE, ::zarn::harness::detail::Grouping{__VA_ARGS__}};                 \
  static void harness_table_##name(const ::zarn::harness::detail::RowOf<decltype(rows)>& row_name)

// One case per type: `HARNESS_TYPED_CASE(name, T, int, std::string) { ... }`
// registers "name/int" and "name/std::string", named after the types as
// written; the body sees the type as `T`.
#define HARNESS_TYPED_CASE(name, T, ...)                                                    \
  namespace {                                                                               \
  struct harness_typed_##name {                                                             \
    template <class T>                                                                      \
    static void body();                                                                     \
  };                                                                                        \
  }                                                                                         \
  static const ::zarn::harness::detail::TypedRegistrar<harness_typed_##name, __VA_ARGS__>         \
      harness_registrar_##name{#name, #__VA_ARGS__, HARNESS_DETAIL_HERE};                   \
  template <class T>                                                                        \
  void harness_typed_##name::body()
