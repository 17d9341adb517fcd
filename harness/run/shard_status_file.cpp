// Touching the shard status file.
#include "harness/run/shard_status_file.hpp"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace zarn::harness {

Result<void> touch_shard_status_file(const std::string& path) {
  errno = 0;
  std::ofstream file(path, std::ios::out | std::ios::app | std::ios::binary);
  if (!file.is_open()) return file_error("touch the shard status file", path);
  file.close();
  std::error_code error;
  std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now(), error);
  if (error) return Error{"could not touch the shard status file " + path + ": " + error.message()};
  return {};
}

}  // namespace zarn::harness
