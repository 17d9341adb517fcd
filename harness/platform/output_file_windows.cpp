// Output files on Windows: a temporary file that the system deletes once
// the last handle on it is closed, and keeps in memory while it can. The
// worker gets a handle of its own on it (worker_process_windows.cpp), so that
// its writing position and the coordinator's reading one are not one.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <string>

#include "harness/platform/output_file.hpp"

namespace zarn::harness::platform {

Result<int> create_output_file() {
  wchar_t folder[MAX_PATH + 1];
  wchar_t path[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH || GetTempFileNameW(folder, L"zhc", 0, path) == 0) {
    return Error{"failed to make a file for case output: os error " + std::to_string(GetLastError())};
  }
  HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    DeleteFileW(path);
    return Error{"failed to make a file for case output: os error " + std::to_string(error)};
  }
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDWR | _O_BINARY);
  if (descriptor < 0) {
    CloseHandle(file);
    return Error{"failed to make a file for case output: no descriptor left"};
  }
  return descriptor;
}

std::uint64_t output_file_size(int descriptor) {
  const long long size = _filelengthi64(descriptor);
  return size < 0 ? 0 : static_cast<std::uint64_t>(size);
}

void read_output_file(int descriptor, std::uint64_t from, std::uint64_t to, std::string& text) {
  if (to <= from || _lseeki64(descriptor, static_cast<long long>(from), SEEK_SET) < 0) return;
  const std::size_t start = text.size();
  text.resize(start + (to - from));
  std::size_t got = 0;
  while (got < to - from) {
    const std::uint64_t left = to - from - got;
    const int count = _read(descriptor, text.data() + start + got, left > 0x40000000u ? 0x40000000u : static_cast<unsigned>(left));
    if (count <= 0) break;
    got += static_cast<std::size_t>(count);
  }
  text.resize(start + got);
}

std::uint64_t standard_output_offset() {
  const long long offset = _lseeki64(1, 0, SEEK_CUR);
  return offset < 0 ? 0 : static_cast<std::uint64_t>(offset);
}

void empty_standard_output() {
  if (_chsize_s(1, 0) == 0) _lseeki64(1, 0, SEEK_SET);
}

void close_output_file(int& descriptor) {
  if (descriptor >= 0) _close(descriptor);
  descriptor = -1;
}

}  // namespace zarn::harness::platform
