// A failure that ends the process at once (std::terminate in a case) must not
// lose what the running cases printed into their buffers: this handler writes
// it to the standard output before the process ends.
#pragma once

namespace harness {

// Puts the harness's handler in place, keeping the one it replaces, which runs
// afterwards (it usually explains the termination, then aborts).
void install_terminate_handler();

// Puts the handler that `install_terminate_handler` replaced back in place.
void restore_terminate_handler();

}  // namespace harness
