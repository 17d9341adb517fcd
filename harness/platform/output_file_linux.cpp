// Output files on Linux: anonymous memory files.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "harness/platform/output_file.hpp"

namespace zarn::harness::platform {

Result<int> create_output_file() {
  // The name is only a label: memory files may share one, so each call still makes a file of its
  // own.
  const int descriptor = ::memfd_create("case output", MFD_CLOEXEC);
  if (descriptor < 0) return Error{std::string("failed to make a file for case output: ") + std::strerror(errno)};
  return descriptor;
}

std::uint64_t output_file_size(int descriptor) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return 0;
  return static_cast<std::uint64_t>(status.st_size);
}

void read_output_file(int descriptor, std::uint64_t from, std::uint64_t to, std::string& text) {
  if (to <= from) return;
  const std::size_t start = text.size();
  text.resize(start + (to - from));
  std::size_t got = 0;
  while (got < to - from) {
    // Reading at an explicit position leaves the file offset alone, so writes that go through the
    // same open file still land where they would have.
    const ssize_t count = ::pread(descriptor, text.data() + start + got, to - from - got,
                                  static_cast<off_t>(from + got));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    got += static_cast<std::size_t>(count);
  }
  // Drops the part that was never filled. Asked for 10 to 50 of a 30-byte file, the loop gets 20
  // bytes, then 0, and `text` ends up 20 bytes longer, not 40.
  text.resize(start + got);
}

std::uint64_t standard_output_offset() {
  const off_t offset = ::lseek(STDOUT_FILENO, 0, SEEK_CUR);
  return offset < 0 ? 0 : static_cast<std::uint64_t>(offset);
}

void empty_standard_output() {
  // Truncating does not move the offset: without the seek, the next write would land at the old
  // position and leave a gap of zero bytes before it.
  if (::ftruncate(STDOUT_FILENO, 0) == 0) ::lseek(STDOUT_FILENO, 0, SEEK_SET);
}

void close_output_file(int& descriptor) {
  if (descriptor >= 0) ::close(descriptor);
  descriptor = -1;
}

}  // namespace zarn::harness::platform
