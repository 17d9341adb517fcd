// Thread inheritance with the GNU C library's dynamic linking (symbol
// interposition and dlsym(RTLD_NEXT)): the program's own
// pthread_create stands in front of the system's, so that threads created by
// any code (the standard library's std::thread included) start through it.
//
// Statically linked programs work too, through the C library's own thread
// start (see below).
//
// Sanitizer runtimes intercept pthread_create too. When one is linked in, its
// interceptor is called instead of the system's, so that it still sees every
// thread; otherwise the next definition in the lookup order is the system's.
#include <dlfcn.h>
#include <pthread.h>
#include <threads.h>

#include <atomic>
#include <cerrno>
#include <new>

#include "harness/platform/thread_inheritance.hpp"

namespace {

using CreateFn = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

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

// The sanitizers' interceptor, when a sanitizer runtime is linked in.
extern "C" int __interceptor_pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*),
                                            void*) __attribute__((weak));

// In a statically linked program there is no next definition to look up:
// the C library's own thread start is there only under its internal name, and
// only when something pulls it in. The C11 thread start calls it, so keeping
// a reference to that pulls both in; in a dynamically linked program the
// reference costs nothing and the internal name stays unresolved.
extern "C" int __pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)
    __attribute__((weak));

namespace {

[[gnu::used]] int (*const g_keep_c_thread_start)(thrd_t*, thrd_start_t, void*) = &thrd_create;

CreateFn system_create() {
  static const CreateFn create = []() -> CreateFn {
    if (&__interceptor_pthread_create != nullptr) return &__interceptor_pthread_create;
    if (auto next = reinterpret_cast<CreateFn>(dlsym(RTLD_NEXT, "pthread_create"))) return next;
    if (&__pthread_create != nullptr) return &__pthread_create;
    return nullptr;
  }();
  return create;
}

// Where no thread start can be found, threads are refused, never started
// through nothing.
int create_thread(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*),
                  void* argument) {
  CreateFn create = system_create();
  return create != nullptr ? create(thread, attributes, routine, argument) : EAGAIN;
}

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*routine)(void*), void* argument) {
  const zarn::harness::platform::Inheritance* inheritance = g_installed.load(std::memory_order_acquire);
  void* token = inheritance != nullptr ? inheritance->take() : nullptr;
  if (token == nullptr) return create_thread(thread, attributes, routine, argument);

  auto* start = new (std::nothrow) Start{routine, argument, inheritance->run, token};
  if (start == nullptr) {
    inheritance->drop(token);
    return EAGAIN;
  }
  int code = create_thread(thread, attributes, &start_inheriting, start);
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
