// A failure that ends the process at once (std::terminate in a case, or a
// fatal signal such as a segmentation fault) must not lose what the running
// cases printed into their buffers: these handlers write it to the standard
// output before the process ends, with a line that names the case and the
// signal when a signal ends it.
#pragma once

namespace zarn::harness {

// Puts the harness's handlers in place for std::terminate and the fatal
// signals, keeping those they replace. The replaced terminate handler runs
// afterwards (it usually explains the termination, then aborts); a fatal
// signal ends the process by its default action after the output is written.
void install_fatal_handlers();

// Puts back what `install_fatal_handlers` replaced.
void restore_fatal_handlers();

}  // namespace zarn::harness
