// Alternate signal stacks for the threads that run cases: a case that
// overflows its stack leaves no room on it for a signal handler, so the fatal
// signal handler runs on a stack of its own, and the harness can still name
// the case and rescue the output of the cases beside it.
#pragma once

#include <cstddef>

namespace zarn::harness::platform {

// Memory for one thread at a time to handle signals on, mapped on first use
// and kept for the next thread. It must outlive every thread it served:
// declare it before the handle that joins them.
class SignalStack {
 public:
  SignalStack() = default;
  ~SignalStack();
  SignalStack(const SignalStack&) = delete;
  SignalStack& operator=(const SignalStack&) = delete;

  // Makes this memory the calling thread's alternate signal stack, unless the
  // thread has one already (a sanitizer gives its threads their own, and frees
  // it when the thread ends). Does nothing when no memory can be mapped.
  void use_on_this_thread();

 private:
  void* mapping_ = nullptr;  // a guard page first, then the stack
  std::size_t mapped_ = 0;
};

}  // namespace zarn::harness::platform
