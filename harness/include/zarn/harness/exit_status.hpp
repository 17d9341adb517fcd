// The exit statuses of a harness process, in one place.
#pragma once

namespace zarn::harness {

// Every selected case passed (none selected counts too), or help or a listing
// was printed.
inline constexpr int kExitSuccess = 0;
// A case failed, the command line was refused, a setting was bad, the report
// could not be written, or the harness itself failed.
inline constexpr int kExitFailure = 101;

}  // namespace zarn::harness
