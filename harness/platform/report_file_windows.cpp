// Report files on Windows: opened with names taken as UTF-8, never inherited
// by a process a case starts, written in binary mode (the text is already
// laid out), and a whole file moved into place over any file there.
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "harness/platform/report_file.hpp"

namespace zarn::harness::platform {

namespace {

Error c_library_reason(int code) {
  return {std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")"};
}

Error system_reason(DWORD code) {
  char* text = nullptr;
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string reason = length > 0 && text != nullptr ? std::string(text, length) : "unknown error";
  LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.')) {
    reason.pop_back();
  }
  return {reason + " (os error " + std::to_string(code) + ")"};
}

std::wstring wide(const std::string& text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring converted(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), converted.data(), size);
  return converted;
}

// Beside the target, so that the move stays within one volume; named for this
// process, so that two runs writing one target never share it.
std::wstring partial_path(const std::string& path) {
  return wide(path + ".partial-" + std::to_string(GetCurrentProcessId()));
}

Result<int> open_for_writing(const std::wstring& path, int flags) {
  const int descriptor = _wopen(path.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT | flags, _S_IREAD | _S_IWRITE);
  if (descriptor >= 0) return descriptor;
  return c_library_reason(errno);
}

bool write_all(int descriptor, std::string_view text) {
  while (!text.empty()) {
    const unsigned chunk = text.size() > 0x40000000u ? 0x40000000u : static_cast<unsigned>(text.size());
    const int written = _write(descriptor, text.data(), chunk);
    if (written < 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Writes `text` and closes the file; the first error is the result.
Result<void> write_and_close(int descriptor, std::string_view text) {
  const bool written = write_all(descriptor, text);
  const int write_error = errno;
  const bool closed = _close(descriptor) == 0;
  if (!written) return c_library_reason(write_error);
  if (!closed) return c_library_reason(errno);
  return {};
}

}  // namespace

Result<void> clear_for_whole_file(const std::string& path) {
  if (!DeleteFileW(wide(path).c_str())) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) return system_reason(error);
  }
  const std::wstring partial = partial_path(path);
  DeleteFileW(partial.c_str());  // left by an earlier process of the same number
  Result<int> made = open_for_writing(partial, _O_CREAT | _O_EXCL);
  if (!made) return std::move(made).cause();
  _close(made.value());
  DeleteFileW(partial.c_str());
  return {};
}

Result<void> write_whole_file(const std::string& path, std::string_view content) {
  const std::wstring partial = partial_path(path);
  DeleteFileW(partial.c_str());
  Result<int> made = open_for_writing(partial, _O_CREAT | _O_EXCL);
  if (!made) return std::move(made).cause();
  Result<void> written = write_and_close(made.value(), content);
  if (written && !MoveFileExW(partial.c_str(), wide(path).c_str(), MOVEFILE_REPLACE_EXISTING)) {
    written = system_reason(GetLastError());
  }
  if (!written) DeleteFileW(partial.c_str());
  return written;
}

Result<void> create_empty_file(const std::string& path) {
  Result<int> made = open_for_writing(wide(path), _O_CREAT | _O_TRUNC);
  if (!made) return std::move(made).cause();
  return write_and_close(made.value(), {});
}

Result<void> append_to_file(const std::string& path, std::string_view text) {
  Result<int> opened = open_for_writing(wide(path), _O_CREAT | _O_APPEND);
  if (!opened) return std::move(opened).cause();
  return write_and_close(opened.value(), text);
}

}  // namespace zarn::harness::platform
