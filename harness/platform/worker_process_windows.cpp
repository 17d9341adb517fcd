// Worker processes on Windows: not there yet. A worker is a copy of the
// coordinator made by fork, which Windows lacks; on Windows one would be the
// test program started again with a private setting. Until then starting one
// is refused with a reason that says what to do instead, and the run ends as
// any run whose workers cannot start. The descriptor calls below serve any
// descriptor of the C library.
#include <windows.h>
#include <io.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "harness/platform/worker_process.hpp"

namespace zarn::harness::platform {

namespace {

void close_descriptor(int& descriptor) {
  if (descriptor >= 0) _close(descriptor);
  descriptor = -1;
}

ProcessEnd close_all(WorkerProcess& worker) {
  close_descriptor(worker.to_worker);
  close_descriptor(worker.from_worker);
  close_descriptor(worker.watch);
  worker.pid = -1;
  return {};
}

}  // namespace

Result<void> start_worker(WorkerProcess& worker, int, std::span<const int>, WorkerBody, void*) {
  worker = WorkerProcess{};
  return Error{
      "worker processes are not available on Windows yet: run the cases in the harness's own process "
      "(HARNESS_IN_PROCESS=1 or --force-run-in-process)"};
}

ProcessEnd stop_worker(WorkerProcess& worker) { return close_all(worker); }

ProcessEnd wait_for_worker(WorkerProcess& worker) { return close_all(worker); }

ProcessEnd kill_and_reap_worker(WorkerProcess& worker) {
  worker.pid = -1;
  return {};
}

bool worker_has_ended(const WorkerProcess& worker) { return worker.pid < 0; }

ProcessEnd settle_worker(WorkerProcess& worker, std::chrono::milliseconds, bool& ended) {
  ended = true;
  worker.pid = -1;
  return {};
}

std::string describe(const ProcessEnd& end) {
  if (!end.by_signal) return "exit status " + std::to_string(end.number);
  return "exception " + std::to_string(end.number);
}

// Windows waits on handles, not on descriptors: descriptors that hold data
// are found by looking, a millisecond apart, until the deadline.
bool wait_readable(std::span<const int> descriptors, std::chrono::steady_clock::time_point deadline,
                   std::vector<std::size_t>& ready) {
  ready.clear();
  for (;;) {
    for (std::size_t i = 0; i < descriptors.size(); ++i) {
      const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptors[i]));
      DWORD available = 0;
      if (handle == INVALID_HANDLE_VALUE || !PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr) ||
          available > 0) {
        ready.push_back(i);  // data, or an end (a closed pipe reads as its end)
      }
    }
    if (!ready.empty() || std::chrono::steady_clock::now() >= deadline) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool write_all(int descriptor, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const unsigned chunk = size > 0x40000000u ? 0x40000000u : static_cast<unsigned>(size);
    const int written = _write(descriptor, bytes, chunk);
    if (written < 0) return false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool read_all(int descriptor, void* data, std::size_t size) {
  char* bytes = static_cast<char*>(data);
  while (size > 0) {
    const unsigned chunk = size > 0x40000000u ? 0x40000000u : static_cast<unsigned>(size);
    const int got = _read(descriptor, bytes, chunk);
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

long read_some(int descriptor, void* data, std::size_t size) {
  const unsigned chunk = size > 0x40000000u ? 0x40000000u : static_cast<unsigned>(size);
  return _read(descriptor, data, chunk);
}

}  // namespace zarn::harness::platform
