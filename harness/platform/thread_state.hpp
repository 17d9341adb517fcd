// What a thread carries of its own that a case may change and the next case
// on that thread must not find: a case thread is kept for many cases, one
// after another, and each must start as on a new thread.
#pragma once

#include <memory>

namespace zarn::harness::platform {

// The calling thread's own settings, taken when made.
class ThreadState {
 public:
  ThreadState();
  ~ThreadState();
  ThreadState(const ThreadState&) = delete;
  ThreadState& operator=(const ThreadState&) = delete;

  // Gives the calling thread, the one that made this, its settings back.
  void put_back() const;

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

}  // namespace zarn::harness::platform
