// Choosing the report by the --format option.
#pragma once

#include <memory>
#include <ostream>

#include "harness/options/options.hpp"
#include "harness/report/reporter.hpp"
#include "harness/report/console_style.hpp"

namespace zarn::harness {

// The reporter of `format`, writing to `out` (which must outlive it). The
// console settings apply to the pretty and terse formats only.
std::unique_ptr<Reporter> make_reporter(OutputFormat format, std::ostream& out,
                                        const ConsoleSettings& settings);

}  // namespace zarn::harness
