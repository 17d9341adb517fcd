// The exit statuses of `zarn`, in one place.
#pragma once

namespace zarn {

// The command ran, or help or the version was shown as asked.
inline constexpr int kSuccess = 0;
// The standard output could not be written (a closed pipe, a full disk).
inline constexpr int kOutputFailed = 1;
// The command line was refused, or named no command (bare `zarn`, `zarn live`).
inline constexpr int kUsageError = 2;

}  // namespace zarn
