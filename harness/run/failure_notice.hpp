// The failure notice: what a failing case (or the failing harness) prints on
// its error stream, so that a reader sees which thread failed, where, and why.
//
//   <blank line>
//   thread 'parse_list' (7) failed at tests/example.cpp:12:5:
//   the failure's message
//   note: set HARNESS_BACKTRACE=1 to print the stack of each failure
//
// With a backtrace asked for, the stack replaces the hint line; without, the
// hint line comes with the first notice of a case only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zarn/harness/failure.hpp"
#include "zarn/harness/source_location.hpp"
#include "harness/options/options.hpp"
#include "harness/platform/backtrace.hpp"

namespace zarn::harness {

// Whether failures made from now on record their stack (the backtrace setting,
// read with the command line).
void request_backtraces(BacktraceRequest request);
BacktraceRequest requested_backtraces();

// The notice text for a failure of the thread named `thread_name` (shown as
// "<unnamed>" when empty) with number `thread_number`. `backtrace` is the
// stack text, or nothing when none was asked for (then the hint line is shown
// if `backtrace_hint` says so). The place shows as "file:line:column:". Pure:
// never prints.
std::string failure_notice(std::string_view thread_name, std::uint64_t thread_number,
                           SourceLocation place, std::string_view message,
                           const std::optional<std::string>& backtrace, bool backtrace_hint);

// The notice for `failure` raised on the calling thread, with the calling
// thread's name and number and the failure's recorded stack. Inside a case,
// only the case's first notice carries the hint.
std::string failure_notice(const Failure& failure);

// The notice for a failure without a raising place of its own (an unexpected
// exception from a case, a bad setting): reported at `place` on the calling
// thread, with a stack taken here when one is asked for.
std::string failure_notice(SourceLocation place, std::string_view message);

}  // namespace zarn::harness
