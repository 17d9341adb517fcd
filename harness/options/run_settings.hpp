// The one setting a run reads from the environment when it starts rather than
// with its command line: the worker count, never read for a listing.
#pragma once

#include <cstddef>

#include "harness/options/environment.hpp"
#include "harness/options/options.hpp"
#include "harness/result.hpp"

namespace zarn::harness {

// --test-threads, else the worker-count setting, else the processors available
// to the process, else 1. A bad setting gives its error.
Result<std::size_t> resolve_worker_count(const Options& options, const Environment& env);

}  // namespace zarn::harness
