// The file a build system names to learn that a test program honours its
// sharding settings: the program touches it when its run begins.
#pragma once

#include <string>

#include "harness/result.hpp"

namespace zarn::harness {

// Creates the file at `path` if it is missing and sets its modification time
// to now, leaving any content. Fails saying why (naming the path and the
// setting). Never prints.
Result<void> touch_shard_status_file(const std::string& path);

}  // namespace zarn::harness
