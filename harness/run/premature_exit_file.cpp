// Making and removing the premature-exit file.
#include "harness/run/premature_exit_file.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "harness/options/setting_names.hpp"
#include "harness/platform/fork.hpp"

namespace zarn::harness {

namespace {

// Absolute: a case may change the working directory before the run ends.
std::string& made_file() {
  static std::string path;
  return path;
}

}  // namespace

Result<void> make_premature_exit_file(const Environment& env) {
  const std::optional<std::string> path = env(settings::kPrematureExitFile);
  if (!path || path->empty()) return {};
  const std::string what =
      "could not create the premature-exit file " + *path + " (" + std::string(settings::kPrematureExitFile) + ")";
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(*path, error);
  if (error) return Error{what + ": " + error.message()};
  errno = 0;
  std::ofstream file(absolute, std::ios::out | std::ios::app | std::ios::binary);
  if (!file.is_open()) return Error{what + (errno != 0 ? ": " + std::string(std::strerror(errno)) : "")};
  // Its children are told apart from this process from now on.
  platform::notice_forks();
  made_file() = absolute.string();
  return {};
}

void remove_premature_exit_file() {
  std::string& path = made_file();
  if (path.empty() || platform::in_forked_child()) return;
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  path.clear();
}

}  // namespace zarn::harness
