// Set-up and tear-down for more than one case: for a suite's cases, or for
// every case of the run.
//
//   HARNESS_RUN_SETUP() { start_scratch_server(); }
//   HARNESS_RUN_TEARDOWN() { stop_scratch_server(); }
//   HARNESS_SUITE_SETUP("database") { create_scratch_database(); }
//   HARNESS_SUITE_TEARDOWN("database") { drop_scratch_database(); }
//
// A set-up runs once in each process that runs cases, just before the first
// case there that needs it (any case for the run's, a case of that suite for
// a suite's; the run's first), on that case's thread: what it prints is part
// of that case's output. In worker processes (the default) that is once in
// each worker, before its first such case; in the harness's own process,
// once per run. The tear-downs run when that process is done with cases, at
// a worker's end or at the end of the run, for each set-up that ran there and
// succeeded, the latest first.
//
// A set-up fails as a case does: a failed check, a failure, an exception.
// Every case that needs it then fails, in that process, with a notice that
// says so ("the set-up of suite 'database' failed: ..."), and does not run;
// the other cases run as usual. A tear-down that fails writes its notice to
// the process's standard error: the cases have been reported already.
#pragma once

#include <string_view>

#include "zarn/harness/detail/join.hpp"
#include "zarn/harness/source_location.hpp"

namespace zarn::harness::detail {

enum class SetupKind : unsigned char { RunSetUp, RunTearDown, SuiteSetUp, SuiteTearDown };

// Adds one set-up or tear-down (`suite` is empty for the run's); returns
// true. One of each kind per suite, and per run.
bool register_setup(SetupKind kind, std::string_view suite, void (*function)(), SourceLocation where);

}  // namespace zarn::harness::detail

#define HARNESS_DETAIL_SETUP(kind, suite)                                                          \
  static void HARNESS_DETAIL_JOIN(harness_setup_, __LINE__)();                                     \
  [[maybe_unused]] static const bool HARNESS_DETAIL_JOIN(harness_setup_added_, __LINE__) =         \
      ::zarn::harness::detail::register_setup(::zarn::harness::detail::SetupKind::kind, suite,     \
                                              &HARNESS_DETAIL_JOIN(harness_setup_, __LINE__),      \
                                              HARNESS_DETAIL_HERE);                                \
  static void HARNESS_DETAIL_JOIN(harness_setup_, __LINE__)()

#define HARNESS_RUN_SETUP() HARNESS_DETAIL_SETUP(RunSetUp, "")
#define HARNESS_RUN_TEARDOWN() HARNESS_DETAIL_SETUP(RunTearDown, "")
#define HARNESS_SUITE_SETUP(suite) HARNESS_DETAIL_SETUP(SuiteSetUp, suite)
#define HARNESS_SUITE_TEARDOWN(suite) HARNESS_DETAIL_SETUP(SuiteTearDown, suite)
