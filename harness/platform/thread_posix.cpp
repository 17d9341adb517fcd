// Case threads on POSIX threads: a chosen stack size and kept stacks. Naming
// them for the system's tools is not POSIX: see thread_name_linux.cpp.
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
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

// Creates a thread running `start`, with attributes that `configure` sets up
// (it returns 0 or the system's error number). On refusal fails with the
// system's reason.
template <typename Configure>
Result<void> create(pthread_t& thread, const ThreadStart& start, Configure configure) {
  pthread_attr_t attributes;
  int code = pthread_attr_init(&attributes);
  if (code == 0) {
    code = configure(attributes);
    if (code == 0) {
      code = pthread_create(&thread, &attributes, &thread_entry,
                            const_cast<void*>(static_cast<const void*>(&start)));
    }
    pthread_attr_destroy(&attributes);
  }
  if (code != 0) return Error{describe_error(code)};
  return {};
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

// Stacks whose ThreadStack has ended, kept for the next one of the same size,
// as the system keeps the stacks of ended threads. A run's stacks are then
// mapped once in the life of the process, and the process's end returns them
// all at once, which costs far less than unmapping each: unmapping pages that
// other processors have used makes every one of them drop its translations.
// What a thread touched stays in memory while its stack waits here.
constexpr std::size_t kMostSpares = 16;

struct Spare {
  void* mapping;
  std::size_t mapped;
};

std::mutex g_spares_mutex;
Spare g_spares[kMostSpares];
std::size_t g_spare_count = 0;

void give_back(void* mapping, std::size_t mapped) {
  {
    std::lock_guard lock(g_spares_mutex);
    if (g_spare_count < kMostSpares) {
      g_spares[g_spare_count++] = {mapping, mapped};
      return;
    }
  }
  munmap(mapping, mapped);
}

// A kept mapping of exactly `mapped` bytes, guard page included, or nullptr.
void* take_spare(std::size_t mapped) {
  std::lock_guard lock(g_spares_mutex);
  for (std::size_t i = 0; i < g_spare_count; ++i) {
    if (g_spares[i].mapped == mapped) {
      void* mapping = g_spares[i].mapping;
      g_spares[i] = g_spares[--g_spare_count];
      return mapping;
    }
  }
  return nullptr;
}

}  // namespace

ThreadStack::~ThreadStack() {
  if (mapping_ != nullptr) give_back(mapping_, mapped_);
}

void* ThreadStack::hold(std::size_t size) {
  const std::size_t page = page_size();
  if (mapped_ != size + page) {
    if (mapping_ != nullptr) give_back(mapping_, mapped_);
    mapping_ = nullptr;
    mapped_ = 0;
    void* mapping = take_spare(size + page);
    if (mapping == nullptr) {
      mapping = mmap(nullptr, size + page, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
      if (mapping == MAP_FAILED) return nullptr;
      // The lowest page stays closed to every access, so that running off the
      // end of the stack faults instead of writing over whatever lies below.
      if (mprotect(mapping, page, PROT_NONE) != 0) {
        munmap(mapping, size + page);
        return nullptr;
      }
    }
    mapping_ = mapping;
    mapped_ = size + page;
  }
  return static_cast<char*>(mapping_) + page;
}

Result<void> start_thread(ThreadHandle& handle, ThreadStack& stack, const ThreadStart& start,
                          std::size_t stack_size) {
  // The thread last started on the stack must be gone before another uses it.
  handle.join();
  // The system refuses sizes below its minimum; round up rather than fail.
  const std::size_t wanted = stack_size != 0
                                 ? std::max<std::size_t>(stack_size, PTHREAD_STACK_MIN)
                                 : default_stack_size();
  const std::size_t page = page_size();
  const std::size_t rounded = (wanted + page - 1) / page * page;
  // A size no mapping could hold, or one the system will not map here, goes
  // on a stack of the system's: it then refuses it with its own reason.
  void* base = wanted <= (std::size_t{1} << 40) ? stack.hold(rounded) : nullptr;
  pthread_t thread{};
  Result<void> created = create(thread, start, [&](pthread_attr_t& attributes) {
    if (base != nullptr) return pthread_attr_setstack(&attributes, base, rounded);
    return stack_size != 0 ? pthread_attr_setstacksize(&attributes, wanted) : 0;
  });
  if (!created) return created;
  handle.native_ = stored_of(thread);
  handle.joinable_ = true;
  return {};
}

}  // namespace harness::platform
