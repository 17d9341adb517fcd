// Describing a failed write to the report's stream, for the error line that
// ends such a run.
#pragma once

#include <string>

namespace zarn::harness {

// Clears the system's last-error record, so that a later description names
// the write's own error rather than an older one.
void forget_last_error();

// A diagnostic for the write that just failed: the system's reason and its
// number ("Broken pipe (os error 32)"), or a generic text when the system
// recorded none.
std::string describe_write_error();

}  // namespace zarn::harness
