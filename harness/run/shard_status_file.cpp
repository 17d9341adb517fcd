// Touching the shard status file.
#include "harness/run/shard_status_file.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "harness/options/setting_names.hpp"

namespace zarn::harness {

// Opens in append mode, which creates a missing file without truncating an existing one, then
// stamps the time in a separate step because nothing is written.
Result<void> touch_shard_status_file(const std::string& path) {
  const std::string what = "could not touch the shard status file " + path + " (" +
                           std::string(settings::kShardStatusFile) + ")";
  // Cleared so that a value left by an earlier call is not given as the reason; if it stays zero,
  // the message ends without one.
  errno = 0;
  std::ofstream file(path, std::ios::out | std::ios::app | std::ios::binary);
  if (!file.is_open()) return Error{what + (errno != 0 ? ": " + std::string(std::strerror(errno)) : "")};
  file.close();
  std::error_code error;
  std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now(), error);
  if (error) return Error{what + ": " + error.message()};
  return {};
}

}  // namespace zarn::harness
