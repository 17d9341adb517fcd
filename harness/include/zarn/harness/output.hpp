// Printing from a case. What a case writes here, or to std::cout and std::cerr,
// lands in that case's own captured output while the harness captures.
#pragma once

#include <ostream>

namespace zarn::harness {

// The harness's printing facilities for cases: the standard output and error
// streams as seen by the calling thread (its case's buffer while capturing).
// Each thread gets streams of its own, so formatting state is never shared.
std::ostream& out();
std::ostream& err();

}  // namespace zarn::harness
