// The settings by which a build system that runs tests remotely spreads one
// run over several processes or machines (names in setting_names.hpp): which
// share of the selected cases this process runs, a file to touch to show that
// the share was honoured, and a file for a JUnit report. Without them a run is
// unchanged.
#pragma once

#include "harness/options/environment.hpp"
#include "harness/options/options.hpp"
#include "harness/result.hpp"

namespace zarn::harness {

// Reads the four settings into `options.shard`, `options.shard_status_file`
// and `options.junit_file`. The shard settings come both or neither, as
// decimal numbers with a total of at least 1 and an index below the total;
// anything else is a failure naming the setting and quoting its value, and
// leaves `options` unchanged. The two file settings are taken when set and not
// empty. Never prints, never exits.
Result<void> read_shard_settings(const Environment& env, Options& options);

}  // namespace zarn::harness
