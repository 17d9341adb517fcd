// Thread inheritance with the GNU C library's dynamic linking (symbol
// interposition and dlsym(RTLD_NEXT)): the program's own
// pthread_create stands in front of the system's, so that threads created by
// any code (the standard library's std::thread included) start through it.
//
// Sanitizer runtimes intercept pthread_create too. When one is linked in, its
// interceptor is called instead of the system's, so that it still sees every
// thread; otherwise the next definition in the lookup order is the system's.
#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <new>

#include "harness/platform/thread_inheritance.hpp"

namespace {

using CreateFn = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

harness::platform::Inheritance g_inheritance;
std::atomic<const harness::platform::Inheritance*> g_installed{nullptr};

// What a new thread receives from its creator.
struct Start {
  void* (*routine)(void*);
  void* argument;
  void (*adopt)(void*);
  void* token;
};

void* start_inheriting(void* raw) {
  Start start = *static_cast<Start*>(raw);
  delete static_cast<Start*>(raw);
  start.adopt(start.token);
  return start.routine(start.argument);
}

}  // namespace

// The sanitizers' interceptor, when a sanitizer runtime is linked in.
extern "C" int __interceptor_pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*),
                                            void*) __attribute__((weak));

namespace {

CreateFn system_create() {
  static const CreateFn create = [] {
    if (&__interceptor_pthread_create != nullptr) return &__interceptor_pthread_create;
    return reinterpret_cast<CreateFn>(dlsym(RTLD_NEXT, "pthread_create"));
  }();
  return create;
}

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*routine)(void*), void* argument) {
  const harness::platform::Inheritance* inheritance = g_installed.load(std::memory_order_acquire);
  void* token = inheritance != nullptr ? inheritance->take() : nullptr;
  if (token == nullptr) return system_create()(thread, attributes, routine, argument);

  auto* start = new (std::nothrow) Start{routine, argument, inheritance->adopt, token};
  if (start == nullptr) {
    inheritance->drop(token);
    return EAGAIN;
  }
  int code = system_create()(thread, attributes, &start_inheriting, start);
  if (code != 0) {
    delete start;
    inheritance->drop(token);
  }
  return code;
}

namespace harness::platform {

void set_thread_inheritance(Inheritance inheritance) {
  static std::atomic<bool> installing{false};
  if (installing.exchange(true)) return;
  g_inheritance = inheritance;
  g_installed.store(&g_inheritance, std::memory_order_release);
}

}  // namespace harness::platform
