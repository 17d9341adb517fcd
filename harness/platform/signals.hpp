// Signal handling the harness needs from the system.
#pragma once

namespace harness::platform {

// Makes a write to a pipe whose reader has gone away fail with an error that
// the report can notice, instead of ending the process silently.
void ignore_broken_pipe();

}  // namespace harness::platform
