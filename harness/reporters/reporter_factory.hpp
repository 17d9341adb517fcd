// Choosing the report by the --format option.
#pragma once

#include <memory>
#include <ostream>

#include "harness/options.hpp"
#include "harness/reporter.hpp"
#include "harness/reporters/console_style.hpp"

namespace harness {

// The reporter of `format`, writing to `out` (which must outlive it). The
// console settings apply to the pretty and terse formats only.
std::unique_ptr<Reporter> make_reporter(OutputFormat format, std::ostream& out,
                                        const ConsoleSettings& settings);

}  // namespace harness
