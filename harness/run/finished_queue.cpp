// The finished-case queue.
#include "harness/run/finished_queue.hpp"

namespace zarn::harness {

// Keeps lane numbers in a vector under one mutex: push appends and wakes a waiter, pop_until takes
// from the front.
void FinishedQueue::reserve(std::size_t count) {
  std::lock_guard lock(mutex_);
  lanes_.reserve(count);
}

void FinishedQueue::push(std::size_t lane) {
  {
    std::lock_guard lock(mutex_);
    lanes_.push_back(lane);
  }
  arrived_.notify_one();
}

std::optional<std::size_t> FinishedQueue::pop_until(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  if (!arrived_.wait_until(lock, deadline, [this] { return !lanes_.empty(); })) return std::nullopt;
  std::size_t lane = lanes_.front();
  // Erasing keeps the vector's capacity, so the room made by reserve serves later pushes too.
  lanes_.erase(lanes_.begin());
  return lane;
}

}  // namespace zarn::harness
