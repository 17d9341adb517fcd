// The one channel from case threads to the coordinating thread: a case thread
// announces that its case has finished by the number of the lane it ran on;
// the lane holds the outcome and the captured output, handed over as one.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

namespace zarn::harness {

class FinishedQueue {
 public:
  // Makes room for `count` waiting announcements, so that announcing never
  // allocates on a case thread. Called by the coordinating thread.
  void reserve(std::size_t count);

  // Called by a case thread as its last act. Never blocks for long.
  void push(std::size_t lane);

  // Waits until an announcement is there or `deadline` has passed; nothing
  // when the deadline passed first. Announcements come out in arrival order.
  std::optional<std::size_t> pop_until(std::chrono::steady_clock::time_point deadline);

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::size_t> lanes_;  // in arrival order; never longer than the lanes in use
};

}  // namespace zarn::harness
