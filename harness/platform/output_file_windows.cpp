// Output files on Windows: not made yet, since no worker process can start
// to write one (see worker_process_windows.cpp). The calls on an existing
// file work on any file descriptor of the C library.
#include <io.h>

#include "harness/platform/output_file.hpp"

namespace zarn::harness::platform {

Result<int> create_output_file() {
  return Error{"failed to make a file for case output: worker processes are not available on Windows yet"};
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
