// Report files on POSIX systems: open with O_CLOEXEC, write, close; a whole
// file is renamed into place.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "harness/platform/report_file.hpp"

namespace zarn::harness::platform {

namespace {

Error system_reason(int code) {
  return {std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")"};
}

// Beside the target, so that the rename stays within one file system; named
// for this process, so that two runs writing one target never share it.
std::string partial_path(const std::string& path) {
  return path + ".partial-" + std::to_string(::getpid());
}

Result<int> open_for_writing(const std::string& path, int flags) {
  for (;;) {
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | flags, 0666);
    if (descriptor >= 0) return descriptor;
    if (errno != EINTR) return system_reason(errno);
  }
}

bool write_all(int descriptor, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(descriptor, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Writes `text` and closes the file; the first error is the result.
Result<void> write_and_close(int descriptor, std::string_view text) {
  const bool written = write_all(descriptor, text);
  const int write_error = errno;
  const bool closed = ::close(descriptor) == 0;
  if (!written) return system_reason(write_error);
  if (!closed) return system_reason(errno);
  return {};
}

}  // namespace

Result<void> clear_for_whole_file(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return system_reason(errno);
  const std::string partial = partial_path(path);
  ::unlink(partial.c_str());  // left by an earlier process of the same number
  Result<int> made = open_for_writing(partial, O_CREAT | O_EXCL);
  if (!made) return std::move(made).cause();
  ::close(made.value());
  ::unlink(partial.c_str());
  return {};
}

Result<void> write_whole_file(const std::string& path, std::string_view content) {
  const std::string partial = partial_path(path);
  ::unlink(partial.c_str());
  Result<int> made = open_for_writing(partial, O_CREAT | O_EXCL);
  if (!made) return std::move(made).cause();
  Result<void> written = write_and_close(made.value(), content);
  if (written && ::rename(partial.c_str(), path.c_str()) != 0) written = system_reason(errno);
  if (!written) ::unlink(partial.c_str());
  return written;
}

Result<void> create_empty_file(const std::string& path) {
  Result<int> made = open_for_writing(path, O_CREAT | O_TRUNC);
  if (!made) return std::move(made).cause();
  return write_and_close(made.value(), {});
}

Result<void> append_to_file(const std::string& path, std::string_view text) {
  Result<int> opened = open_for_writing(path, O_CREAT | O_APPEND);
  if (!opened) return std::move(opened).cause();
  return write_and_close(opened.value(), text);
}

}  // namespace zarn::harness::platform
