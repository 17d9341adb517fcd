// A thread that runs cases one after another. Starting a thread for each case
// cost more than a trivial case itself; a kept thread is given back, after
// each case, what a new one would start with (its signal mask, locale and
// floating-point environment, see thread_state.hpp), and is named and
// numbered afresh by whoever runs the next case on it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "harness/platform/signal_stack.hpp"
#include "harness/platform/thread.hpp"
#include "harness/result.hpp"

namespace zarn::harness {

class CaseThread {
 public:
  CaseThread() = default;
  // Lets the thread end once its job is over, and waits for that.
  ~CaseThread();
  CaseThread(const CaseThread&) = delete;
  CaseThread& operator=(const CaseThread&) = delete;

  // Starts the thread, with a stack of at least `stack_size` bytes (0: the
  // system's default) and, given one, `signal_stack` as its alternate signal
  // stack, unless a thread is there already. Fails with the system's reason.
  Result<void> start(std::size_t stack_size, platform::SignalStack* signal_stack);

  // Runs `job` on the thread and returns at once. The job tells its owner
  // when it is over; the next may be posted from then on.
  void post(const platform::ThreadStart& job);

  // After a job that ended the thread itself (`pthread_exit`), while it
  // unwound: waits until it is gone, so that `start` starts another.
  void join_ended();

 private:
  static void serve(void* self);

  platform::ThreadStart serve_{&CaseThread::serve, this};
  platform::SignalStack* signal_stack_ = nullptr;
  // A mutex and a condition variable, not a wait on an atomic: the C++
  // library of mingw-w64's GCC 12 can miss the wake-up of an atomic's wait
  // on Windows, which left a case thread asleep with a job posted.
  std::mutex mutex_;
  std::condition_variable posted_changed_;
  // Guarded by `mutex_`.
  platform::ThreadStart job_;
  bool stopping_ = false;
  std::uint32_t posted_ = 0;
  std::uint32_t posted_at_start_ = 0;  // what the thread has seen as it starts
  platform::ThreadHandle thread_;
};

}  // namespace zarn::harness
