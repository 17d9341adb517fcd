// The file a build system names to learn that a test program honours its
// sharding settings: the program touches it when its run begins.
#pragma once

#include <optional>
#include <string>

namespace harness {

// Creates the file at `path` if it is missing and sets its modification time
// to now, leaving any content. Returns a text saying why that failed (naming
// the path), or nothing. Never prints.
std::optional<std::string> touch_shard_status_file(const std::string& path);

}  // namespace harness
