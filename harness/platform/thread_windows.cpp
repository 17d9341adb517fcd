// Case threads on Windows threads, with a chosen stack size.
#include <windows.h>
#include <process.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

#include "harness/platform/thread.hpp"

namespace zarn::harness::platform {

static_assert(sizeof(HANDLE) <= sizeof(std::uintptr_t), "a thread handle holds a HANDLE");

namespace {

unsigned __stdcall thread_entry(void* raw) {
  const ThreadStart& start = *static_cast<const ThreadStart*>(raw);
  start.entry(start.argument);
  return 0;
}

std::string describe_error(int code) {
  std::string text = std::strerror(code);
  text += " (os error " + std::to_string(code) + ")";
  return text;
}

HANDLE native_of(std::uintptr_t stored) { return reinterpret_cast<HANDLE>(stored); }

}  // namespace

ThreadHandle::ThreadHandle(ThreadHandle&& other) noexcept
    : native_(other.native_), joinable_(std::exchange(other.joinable_, false)) {}

ThreadHandle& ThreadHandle::operator=(ThreadHandle&& other) noexcept {
  if (this != &other) {
    join();
    native_ = other.native_;
    joinable_ = std::exchange(other.joinable_, false);
  }
  return *this;
}

ThreadHandle::~ThreadHandle() { join(); }

void ThreadHandle::join() {
  if (!joinable_) return;
  WaitForSingleObject(native_of(native_), INFINITE);
  CloseHandle(native_of(native_));
  joinable_ = false;
}

Result<void> start_thread(ThreadHandle& handle, const ThreadStart& start, std::size_t stack_size) {
  handle.join();
  // The call takes the size in 32 bits: a larger one would be cut, not refused.
  if (stack_size > std::numeric_limits<unsigned>::max()) return Error{describe_error(EINVAL)};
  // The C library's thread start, not CreateThread: it sets up the library's
  // own state for the thread (errno, the stdio locks). The size reserves the
  // stack rather than committing it, as on other systems.
  errno = 0;
  const std::uintptr_t thread =
      _beginthreadex(nullptr, static_cast<unsigned>(stack_size), &thread_entry,
                     const_cast<void*>(static_cast<const void*>(&start)), STACK_SIZE_PARAM_IS_A_RESERVATION,
                     nullptr);
  if (thread == 0) return Error{describe_error(errno != 0 ? errno : EAGAIN)};
  handle.native_ = thread;
  handle.joinable_ = true;
  return {};
}

}  // namespace zarn::harness::platform
