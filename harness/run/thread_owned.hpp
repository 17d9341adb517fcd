// A value each thread keeps until it ends, on the heap: a thread_local object
// with a destructor is not safe on every system (see
// harness/platform/thread_release.hpp). Each `Tag` names one such value.
#pragma once

#include "harness/platform/thread_release.hpp"

namespace zarn::harness {

template <class T, class Tag>
class ThreadOwned {
 public:
  // The calling thread's value, or nullptr before its first `get`.
  static T* find() { return slot(); }

  // The calling thread's value, made by `make` on first use.
  template <class Make>
  static T& get(Make make) {
    T*& value = slot();
    if (value == nullptr) {
      value = make();
      platform::release_at_thread_end(&release, value);
    }
    return *value;
  }

  static T& get() {
    return get([] { return new T(); });
  }

 private:
  static T*& slot() {
    thread_local T* value = nullptr;
    return value;
  }
  static void release(void* value) {
    // The slot may be gone already: only the heap object is touched.
    delete static_cast<T*>(value);
  }
};

}  // namespace zarn::harness
