// Case threads on POSIX threads: a chosen stack size and a system-visible name.
#include <pthread.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "harness/platform/thread.hpp"

namespace harness::platform {

struct ThreadHandle::State {
  pthread_t thread{};
  bool joinable = false;
};

namespace {

void* thread_entry(void* raw) {
  std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(raw));
  (*body)();
  return nullptr;
}

std::string describe_error(int code) {
  std::string text = std::strerror(code);
  text += " (os error " + std::to_string(code) + ")";
  return text;
}

}  // namespace

ThreadHandle::ThreadHandle() = default;
ThreadHandle::ThreadHandle(ThreadHandle&&) noexcept = default;
ThreadHandle& ThreadHandle::operator=(ThreadHandle&& other) noexcept {
  if (this != &other) {
    join();
    state_ = std::move(other.state_);
  }
  return *this;
}
ThreadHandle::~ThreadHandle() { join(); }

bool ThreadHandle::joinable() const { return state_ && state_->joinable; }

void ThreadHandle::join() {
  if (!joinable()) return;
  pthread_join(state_->thread, nullptr);
  state_->joinable = false;
}

bool start_thread(ThreadHandle& handle, std::function<void()> body, std::size_t stack_size,
                  std::string& reason) {
  pthread_attr_t attributes;
  if (int code = pthread_attr_init(&attributes); code != 0) {
    reason = describe_error(code);
    return false;
  }
  if (stack_size != 0) {
    // The system refuses sizes below its minimum; round up rather than fail.
    std::size_t size = std::max<std::size_t>(stack_size, PTHREAD_STACK_MIN);
    if (int code = pthread_attr_setstacksize(&attributes, size); code != 0) {
      pthread_attr_destroy(&attributes);
      reason = describe_error(code);
      return false;
    }
  }
  auto owned = std::make_unique<std::function<void()>>(std::move(body));
  auto state = std::make_unique<ThreadHandle::State>();
  int code = pthread_create(&state->thread, &attributes, &thread_entry, owned.get());
  pthread_attr_destroy(&attributes);
  if (code != 0) {
    reason = describe_error(code);
    return false;
  }
  owned.release();  // the thread owns its body now
  state->joinable = true;
  handle.join();
  handle.state_ = std::move(state);
  return true;
}

void set_os_thread_name(std::string_view name) {
  // The system keeps at most 15 bytes and refuses longer names outright.
  char shortened[16] = {};
  std::size_t length = std::min<std::size_t>(name.size(), sizeof shortened - 1);
  std::memcpy(shortened, name.data(), length);
  pthread_setname_np(pthread_self(), shortened);
}

}  // namespace harness::platform
