// Settings a run reads from the environment while it runs, rather than while
// its command line is read: the worker count (never read for a listing) and
// the stack size of case threads (read for each new thread).
#pragma once

#include <cstddef>
#include <variant>

#include "harness/options/environment.hpp"
#include "harness/options/options.hpp"

namespace harness {

// --test-threads, else the worker-count setting, else the processors available
// to the process, else 1. A bad setting gives its failure.
std::variant<std::size_t, SettingFailure> resolve_worker_count(const Options& options,
                                                               const Environment& env);

// The stack-size setting in bytes; 0 (the system's default) when it is unset
// or not a decimal number.
std::size_t case_stack_size(const Environment& env);

}  // namespace harness
