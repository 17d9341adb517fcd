// Checks that a statement ends its process: run in a process of its own, the
// statement may exit or crash without taking the case with it.
//
//   HARNESS_CHECK_EXITS(quit_with(3), 3);          // ends by exit(3), quick_exit(3) or _exit(3)
//   HARNESS_CHECK_CRASHES(*static_cast<volatile int*>(nullptr) = 1);  // ends by a signal
//   HARNESS_REQUIRE_CRASHES(std::abort());
//
// A failure says how the process ended instead (it returned, threw, exited
// with another status, crashed) and shows what it wrote on its standard
// output and error, each line after "  | ". Built with a sanitizer, a crash
// that the sanitizer reports (a bad address, a use after free) ends the
// process after the sanitizer's report, not by a signal: CRASHES counts it
// as a crash, and a failing EXITS shows the report among the output.
//
// The statement's process is a copy of the case's, made on the case's thread
// (other threads are not copied). Checks in the statement are not seen by
// the case: the statement's process is a separate program. A statement that
// never ends holds the case up as a case that never ends would.
#pragma once

#include <string>

#include "zarn/harness/check.hpp"
#include "zarn/harness/source_location.hpp"

namespace zarn::harness::detail {

using StatementFn = void (*)(void* statement);

template <class F>
void run_statement(void* statement) {
  (*static_cast<F*>(statement))();
}

void check_exits(Strength strength, StatementFn run, void* statement, int status, const char* expression,
                 SourceLocation where);
void check_crashes(Strength strength, StatementFn run, void* statement, const char* expression,
                   SourceLocation where);
// The failure of either, with the checks' other failure paths (check.cpp).
void death_failed(Strength strength, const char* family, const char* expression, std::string what,
                  SourceLocation where);

}  // namespace zarn::harness::detail

// The statement ends its process with exit status `status`.
#define HARNESS_CHECK_EXITS(statement, status)                                                \
  HARNESS_DETAIL_EXITS(HARNESS_DETAIL_CHECK_STRENGTH, statement, status)
#define HARNESS_REQUIRE_EXITS(statement, status)                                              \
  HARNESS_DETAIL_EXITS(HARNESS_DETAIL_REQUIRE_STRENGTH, statement, status)
#define HARNESS_DETAIL_EXITS(strength, statement, status)                                     \
  do {                                                                                        \
    auto harness_statement = [&]() { statement; };                                            \
    ::zarn::harness::detail::check_exits(                                                     \
        strength, &::zarn::harness::detail::run_statement<decltype(harness_statement)>,       \
        &harness_statement, (status), #statement ", " #status, HARNESS_DETAIL_HERE);          \
  } while (false)

// The statement ends its process by a signal (or a sanitizer's report).
#define HARNESS_CHECK_CRASHES(statement) HARNESS_DETAIL_CRASHES(HARNESS_DETAIL_CHECK_STRENGTH, statement)
#define HARNESS_REQUIRE_CRASHES(statement) HARNESS_DETAIL_CRASHES(HARNESS_DETAIL_REQUIRE_STRENGTH, statement)
#define HARNESS_DETAIL_CRASHES(strength, statement)                                           \
  do {                                                                                        \
    auto harness_statement = [&]() { statement; };                                            \
    ::zarn::harness::detail::check_crashes(                                                   \
        strength, &::zarn::harness::detail::run_statement<decltype(harness_statement)>,       \
        &harness_statement, #statement, HARNESS_DETAIL_HERE);                                 \
  } while (false)
