// The end of a console report, the same in the pretty and terse formats: the
// successes and failures sections, the summary line, and the ignore message of
// a run whose only case was ignored.
#pragma once

#include <cstddef>
#include <ostream>
#include <vector>

#include "harness/report/reporter.hpp"
#include "harness/report/console_style.hpp"

namespace zarn::harness {

// Writes, in order:
//   - with show_output: the "successes:" section for the passed cases;
//   - the "failures:" section for failed cases, and the
//     "failures (time limit exceeded):" section for time-limit failures;
//   - "\ntest result: ok|FAILED. P passed; F failed; I ignored; M measured;
//     X filtered out; finished in S.SSs\n\n";
//   - when `selected` is 1 and that case was ignored with a message:
//     "test: NAME, ignore_message: MESSAGE\n\n".
// A section lists each case that printed something as "---- NAME stdout ----",
// its output and a line end (in finishing order), then the names indented by
// four blanks in ascending order.
// What `write_run_end` needs of a finished case: failed cases whole, passing
// ones whole with show_output and not at all otherwise, ignored ones without
// output (one alone may be named with its ignore message), measured ones not
// at all.
Keep kept_for_run_end(const CaseResult& result, const ConsoleSettings& settings);

void write_run_end(std::ostream& out, const RunCounts& counts,
                   const std::vector<CaseResult>& results, std::size_t selected,
                   const ConsoleSettings& settings);

}  // namespace zarn::harness
