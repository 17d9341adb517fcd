// Case threads on POSIX threads: a chosen stack size, kept stacks, and a
// system-visible name.
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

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

namespace {

// Creates the thread with `attributes` (nullptr: the defaults) and fills
// `handle`, joining the thread it held.
bool create(ThreadHandle& handle, pthread_attr_t* attributes, const ThreadStart& start,
            std::string& reason, std::uintptr_t& native) {
  pthread_t thread{};
  int code = pthread_create(&thread, attributes, &thread_entry,
                            const_cast<void*>(static_cast<const void*>(&start)));
  if (code != 0) {
    reason = describe_error(code);
    return false;
  }
  handle.join();
  native = stored_of(thread);
  return true;
}

// The stack size a thread gets by default, as the system works it out.
std::size_t default_stack_size() {
  static const std::size_t size = [] {
    std::size_t value = 0;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) == 0) {
      pthread_attr_getstacksize(&attributes, &value);
      pthread_attr_destroy(&attributes);
    }
    return value != 0 ? value : std::size_t{8} << 20;
  }();
  return size;
}

std::size_t page_size() {
  static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

}  // namespace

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
  std::uintptr_t native = 0;
  bool created = create(handle, chosen, start, reason, native);
  if (chosen != nullptr) pthread_attr_destroy(chosen);
  if (!created) return false;
  handle.native_ = native;
  handle.joinable_ = true;
  return true;
}

ThreadStack::~ThreadStack() {
  if (mapping_ != nullptr) munmap(mapping_, mapped_);
}

bool start_thread(ThreadHandle& handle, ThreadStack& stack, const ThreadStart& start,
                  std::size_t stack_size, std::string& reason) {
  // The thread last started on the stack must be gone before another uses it.
  handle.join();
  const std::size_t page = page_size();
  std::size_t wanted = stack_size != 0 ? std::max<std::size_t>(stack_size, PTHREAD_STACK_MIN)
                                       : default_stack_size();
  // A size no mapping could hold: the system's own path refuses it properly.
  if (wanted > (std::size_t{1} << 40)) return start_thread(handle, start, stack_size, reason);
  wanted = (wanted + page - 1) / page * page;
  if (stack.mapped_ != wanted + page) {
    if (stack.mapping_ != nullptr) munmap(stack.mapping_, stack.mapped_);
    stack.mapping_ = nullptr;
    stack.mapped_ = 0;
    void* mapping = mmap(nullptr, wanted + page, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED) return start_thread(handle, start, stack_size, reason);
    // The lowest page stays closed to every access, so that running off the
    // end of the stack faults instead of writing over whatever lies below.
    if (mprotect(mapping, page, PROT_NONE) != 0) {
      munmap(mapping, wanted + page);
      return start_thread(handle, start, stack_size, reason);
    }
    stack.mapping_ = mapping;
    stack.mapped_ = wanted + page;
  }
  pthread_attr_t attributes;
  if (int code = pthread_attr_init(&attributes); code != 0) {
    reason = describe_error(code);
    return false;
  }
  if (int code = pthread_attr_setstack(&attributes, static_cast<char*>(stack.mapping_) + page,
                                       wanted);
      code != 0) {
    pthread_attr_destroy(&attributes);
    reason = describe_error(code);
    return false;
  }
  std::uintptr_t native = 0;
  bool created = create(handle, &attributes, start, reason, native);
  pthread_attr_destroy(&attributes);
  if (!created) return false;
  handle.native_ = native;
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
