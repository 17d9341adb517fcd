// `Environment`: how the harness looks up its environment settings. Everything
// that reads a setting takes one, so tests can give any settings without
// touching the process.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace harness {

// Looks a setting up by name: its value, or nothing when it is not set.
using Environment = std::function<std::optional<std::string>(std::string_view name)>;

// The process's own environment.
Environment process_environment();

// A bad environment setting: the run stops with a failure notice carrying the
// message (status 101).
struct SettingFailure {
  std::string message;
};

}  // namespace harness
