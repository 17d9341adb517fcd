// A thread kept for one case after another.
#include "harness/run/case_thread.hpp"

#include "harness/platform/thread_state.hpp"

namespace zarn::harness {

CaseThread::~CaseThread() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    ++posted_;
  }
  posted_changed_.notify_one();
  thread_.join();
}

Result<void> CaseThread::start(std::size_t stack_size, platform::SignalStack* signal_stack) {
  if (thread_.joinable()) return {};
  signal_stack_ = signal_stack;
  // A job posted before the new thread first looks is not missed.
  {
    std::lock_guard lock(mutex_);
    posted_at_start_ = posted_;
  }
  return platform::start_thread(thread_, serve_, stack_size);
}

void CaseThread::post(const platform::ThreadStart& job) {
  {
    std::lock_guard lock(mutex_);
    job_ = job;
    ++posted_;
  }
  posted_changed_.notify_one();
}

void CaseThread::join_ended() { thread_.join(); }

void CaseThread::serve(void* raw) {
  CaseThread& self = *static_cast<CaseThread*>(raw);
  if (self.signal_stack_ != nullptr) self.signal_stack_->use_on_this_thread();
  const platform::ThreadState fresh;
  std::uint32_t seen;
  {
    std::lock_guard lock(self.mutex_);
    seen = self.posted_at_start_;
  }
  for (;;) {
    platform::ThreadStart job;
    {
      std::unique_lock lock(self.mutex_);
      self.posted_changed_.wait(lock, [&] { return self.posted_ != seen; });
      seen = self.posted_;
      if (self.stopping_) return;
      job = self.job_;
    }
    // A job that ends the thread unwinds through here: the thread is gone
    // and its owner starts another.
    job.entry(job.argument);
    fresh.put_back();
  }
}

}  // namespace zarn::harness
