// Case threads on POSIX threads, with a chosen stack size. Naming them for the
// system's tools is not POSIX: see thread_name_linux.cpp.
#include <pthread.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "harness/platform/thread.hpp"

namespace zarn::harness::platform {

// `native_of` and `stored_of` copy `sizeof(pthread_t)` bytes, so a larger type would overrun the
// integer.
static_assert(sizeof(pthread_t) <= sizeof(std::uintptr_t), "a thread handle holds a pthread_t");

namespace {

// Reads the caller's own `ThreadStart`, not a copy. The null result goes unread: `join` asks for
// none.
void* thread_entry(void* raw) {
  const ThreadStart& start = *static_cast<const ThreadStart*>(raw);
  start.entry(start.argument);
  return nullptr;
}

std::string describe_error(int code) {
  std::string text = std::strerror(code);
  text += " (os error " + std::to_string(code) + ")";
  return text;
}

// Copied bytewise because `pthread_t` is an integer on some systems and a pointer on others.
pthread_t native_of(std::uintptr_t stored) {
  pthread_t thread{};
  std::memcpy(&thread, &stored, sizeof thread);
  return thread;
}

std::uintptr_t stored_of(pthread_t thread) {
  std::uintptr_t stored = 0;
  std::memcpy(&stored, &thread, sizeof thread);
  return stored;
}

}  // namespace

// `other` keeps a stale `native_`, which its cleared `joinable_` makes harmless.
ThreadHandle::ThreadHandle(ThreadHandle&& other) noexcept
    : native_(other.native_), joinable_(std::exchange(other.joinable_, false)) {}

ThreadHandle& ThreadHandle::operator=(ThreadHandle&& other) noexcept {
  // Without this test, moving a handle onto itself would join its thread and empty it.
  if (this != &other) {
    join();
    native_ = other.native_;
    joinable_ = std::exchange(other.joinable_, false);
  }
  return *this;
}

ThreadHandle::~ThreadHandle() { join(); }

void ThreadHandle::join() {
  // Lets the destructor, move assignment and `start_thread` call this unconditionally; joining a
  // pthread twice is undefined.
  if (!joinable_) return;
  pthread_join(native_of(native_), nullptr);
  joinable_ = false;
}

Result<void> start_thread(ThreadHandle& handle, const ThreadStart& start, std::size_t stack_size) {
  handle.join();
  pthread_attr_t attributes;
  int code = pthread_attr_init(&attributes);
  if (code != 0) return Error{describe_error(code)};
  // The system refuses sizes below its minimum; round up rather than fail.
  if (stack_size != 0) {
    code = pthread_attr_setstacksize(&attributes, std::max<std::size_t>(stack_size, PTHREAD_STACK_MIN));
  }
  pthread_t thread{};
  // A refused stack size skips creation but still reaches the destroy call below.
  if (code == 0) {
    code = pthread_create(&thread, &attributes, &thread_entry,
                          const_cast<void*>(static_cast<const void*>(&start)));
  }
  pthread_attr_destroy(&attributes);
  if (code != 0) return Error{describe_error(code)};
  // Filled only on success; after a failure the handle stays empty from the join above.
  handle.native_ = stored_of(thread);
  handle.joinable_ = true;
  return {};
}

}  // namespace zarn::harness::platform
