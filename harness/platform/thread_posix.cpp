// Case threads on POSIX threads: a chosen stack size and a system-visible name.
#include <pthread.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "harness/platform/thread.hpp"

namespace harness::platform {

static_assert(sizeof(pthread_t) <= sizeof(std::uintptr_t), "a thread handle holds a pthread_t");

namespace {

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
  pthread_join(native_of(native_), nullptr);
  joinable_ = false;
}

bool start_thread(ThreadHandle& handle, const ThreadStart& start, std::size_t stack_size,
                  std::string& reason) {
  pthread_attr_t attributes;
  pthread_attr_t* chosen = nullptr;  // the defaults need no attributes at all
  if (stack_size != 0) {
    if (int code = pthread_attr_init(&attributes); code != 0) {
      reason = describe_error(code);
      return false;
    }
    chosen = &attributes;
    // The system refuses sizes below its minimum; round up rather than fail.
    std::size_t size = std::max<std::size_t>(stack_size, PTHREAD_STACK_MIN);
    if (int code = pthread_attr_setstacksize(&attributes, size); code != 0) {
      pthread_attr_destroy(&attributes);
      reason = describe_error(code);
      return false;
    }
  }
  pthread_t thread{};
  int code = pthread_create(&thread, chosen, &thread_entry,
                            const_cast<void*>(static_cast<const void*>(&start)));
  if (chosen != nullptr) pthread_attr_destroy(chosen);
  if (code != 0) {
    reason = describe_error(code);
    return false;
  }
  handle.join();
  handle.native_ = stored_of(thread);
  handle.joinable_ = true;
  return true;
}

void set_os_thread_name(ThreadHandle& thread, std::string_view name) {
  if (!thread.joinable_) return;
  // The system keeps at most 15 bytes and refuses longer names outright.
  char shortened[16] = {};
  std::size_t length = std::min<std::size_t>(name.size(), sizeof shortened - 1);
  std::memcpy(shortened, name.data(), length);
  // Not yet joined, so the handle is still valid even if the thread has ended
  // (then the system refuses, and there is nothing left to name).
  pthread_setname_np(native_of(thread.native_), shortened);
}

}  // namespace harness::platform
