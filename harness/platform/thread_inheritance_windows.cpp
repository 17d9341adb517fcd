// Thread inheritance on Windows with mingw-w64's POSIX threads, on which
// std::thread and the standard library's other threads are built. The linker
// sends every call of pthread_create in the program here first
// (--wrap=pthread_create, set by the harness's CMake target). Threads started
// with CreateThread or _beginthreadex directly inherit nothing.
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <new>

#include "harness/platform/thread_inheritance.hpp"

namespace {

zarn::harness::platform::Inheritance g_inheritance;
std::atomic<const zarn::harness::platform::Inheritance*> g_installed{nullptr};

// What a new thread receives from its creator.
struct Start {
  void* (*routine)(void*);
  void* argument;
  void* (*run)(void*, void* (*)(void*), void*);
  void* token;
};

void* start_inheriting(void* raw) {
  Start start = *static_cast<Start*>(raw);
  delete static_cast<Start*>(raw);
  return start.run(start.token, start.routine, start.argument);
}

}  // namespace

extern "C" int __real_pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                                     void* (*routine)(void*), void* argument);

extern "C" int __wrap_pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                                     void* (*routine)(void*), void* argument) {
  const zarn::harness::platform::Inheritance* inheritance = g_installed.load(std::memory_order_acquire);
  void* token = inheritance != nullptr ? inheritance->take() : nullptr;
  if (token == nullptr) return __real_pthread_create(thread, attributes, routine, argument);

  auto* start = new (std::nothrow) Start{routine, argument, inheritance->run, token};
  if (start == nullptr) {
    inheritance->drop(token);
    return EAGAIN;
  }
  const int code = __real_pthread_create(thread, attributes, &start_inheriting, start);
  if (code != 0) {
    delete start;
    inheritance->drop(token);
  }
  return code;
}

namespace zarn::harness::platform {

void set_thread_inheritance(Inheritance inheritance) {
  static std::atomic<bool> installing{false};
  if (installing.exchange(true)) return;
  g_inheritance = inheritance;
  g_installed.store(&g_inheritance, std::memory_order_release);
}

}  // namespace zarn::harness::platform
