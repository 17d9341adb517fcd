// The one channel from case threads to the coordinating thread: each finished
// case arrives as one message holding its outcome and its captured output.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

#include "harness/report/case_result.hpp"

namespace harness {

struct FinishedCase {
  std::size_t slot = 0;  // which started case this is, as numbered by the scheduler
  CaseResult result;
};

class FinishedQueue {
 public:
  // Called by a case thread as its last act. Never blocks for long.
  void push(FinishedCase finished);

  // Waits until a message is there or `deadline` has passed; nothing when the
  // deadline passed first.
  std::optional<FinishedCase> pop_until(std::chrono::steady_clock::time_point deadline);

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<FinishedCase> messages_;
};

}  // namespace harness
