// A thread kept for one case after another.
#include "harness/run/case_thread.hpp"

#include "harness/platform/thread_state.hpp"

namespace zarn::harness {

CaseThread::~CaseThread() {
  if (!thread_.joinable()) return;
  stopping_ = true;
  posted_.fetch_add(1, std::memory_order_release);
  posted_.notify_one();
  thread_.join();
}

Result<void> CaseThread::start(std::size_t stack_size, platform::SignalStack* signal_stack) {
  if (thread_.joinable()) return {};
  signal_stack_ = signal_stack;
  // A job posted before the new thread first looks is not missed.
  posted_at_start_ = posted_.load(std::memory_order_relaxed);
  return platform::start_thread(thread_, serve_, stack_size);
}

void CaseThread::post(const platform::ThreadStart& job) {
  job_ = job;
  posted_.fetch_add(1, std::memory_order_release);
  posted_.notify_one();
}

void CaseThread::join_ended() { thread_.join(); }

void CaseThread::serve(void* raw) {
  CaseThread& self = *static_cast<CaseThread*>(raw);
  if (self.signal_stack_ != nullptr) self.signal_stack_->use_on_this_thread();
  const platform::ThreadState fresh;
  std::uint32_t seen = self.posted_at_start_;
  for (;;) {
    self.posted_.wait(seen, std::memory_order_acquire);
    seen = self.posted_.load(std::memory_order_acquire);
    if (self.stopping_) return;
    // A job that ends the thread unwinds through here: the thread is gone
    // and its owner starts another.
    self.job_.entry(self.job_.argument);
    fresh.put_back();
  }
}

}  // namespace zarn::harness
