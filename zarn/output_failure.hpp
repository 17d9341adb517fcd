// What `zarn` does when its standard output cannot be written.
#pragma once

namespace zarn {

// Ends the story of a failed write with kOutputFailed. A reader that went away
// (EPIPE: `zarn --help | head -1`) is an ordinary end and stays silent; any
// other failure (a full disk, a closed descriptor) is named on the standard
// error, best effort.
int output_failed(int error_number);

}  // namespace zarn
