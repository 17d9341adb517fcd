// The finished-case queue.
#include "harness/run/finished_queue.hpp"

#include <utility>

namespace harness {

void FinishedQueue::push(FinishedCase finished) {
  {
    std::lock_guard lock(mutex_);
    messages_.push_back(std::move(finished));
  }
  arrived_.notify_one();
}

std::optional<FinishedCase> FinishedQueue::pop_until(
    std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  if (!arrived_.wait_until(lock, deadline, [this] { return !messages_.empty(); })) {
    return std::nullopt;
  }
  FinishedCase finished = std::move(messages_.front());
  messages_.pop_front();
  return finished;
}

}  // namespace harness
