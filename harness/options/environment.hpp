// `Environment`: how the harness looks up its environment settings. Everything
// that reads a setting takes one, so tests can give any settings without
// touching the process.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "harness/result.hpp"

namespace zarn::harness {

// Looks a setting up by name: its value, or nothing when it is not set.
using Environment = std::function<std::optional<std::string>(std::string_view name)>;

// The process's own environment.
Environment process_environment();

// A bad environment setting, "NAME is `VALUE`, should be WHAT": the value is
// quoted so that an empty or blank-padded value shows as such. The run stops
// with a failure notice carrying the message (status 101).
Error bad_setting(std::string_view name, std::string_view value, std::string_view what);

}  // namespace zarn::harness
