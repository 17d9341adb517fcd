// The coordinating loop: start, wait, report, start again.
#include "harness/run/scheduler.hpp"

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>

#include "harness/run/thread_identity.hpp"

namespace harness {

namespace {

bool is_failure(Outcome outcome) {
  return outcome == Outcome::Failed || outcome == Outcome::FailedTimeLimit;
}

CaseResult ignored_result(const TestDescriptor& test) {
  CaseResult result;
  result.test = &test;
  result.outcome = Outcome::Ignored;
  return result;
}

}  // namespace

bool Scheduler::start(const PlannedCase& planned, std::size_t slot, bool gated) {
  const TestDescriptor* test = planned.test;
  CaseMode mode = planned.plan == PlannedCase::Plan::Measure ? CaseMode::Measure : CaseMode::Run;
  CaseRunSettings case_settings = settings_.case_settings;
  FinishedQueue* queue = &queue_;
  std::shared_ptr<std::atomic<bool>> gate;
  if (gated) gate = std::make_shared<std::atomic<bool>>(false);
  auto body = [test, mode, case_settings, queue, slot, gate] {
    // The case runs only once it has been reported as started, so that its
    // line is begun before anything it prints without capture.
    if (gate) gate->wait(false, std::memory_order_acquire);
    name_current_thread(test->name);
    CaseResult result = run_case(*test, mode, case_settings);
    queue->push({slot, std::move(result)});
  };
  std::size_t stack_size = settings_.stack_size ? settings_.stack_size() : 0;
  Running running;
  running.test = test;
  running.started = std::chrono::steady_clock::now();
  running.gate = gate;
  if (!platform::start_thread(running.thread, std::move(body), stack_size, spawn_error_)) {
    return false;
  }
  running_.emplace(slot, std::move(running));
  return true;
}

std::chrono::steady_clock::time_point Scheduler::next_notice_deadline(std::size_t workers) const {
  auto deadline = std::chrono::steady_clock::time_point::max();
  if (workers < 2) return deadline;  // one case at a time shows its own progress
  for (const auto& [slot, running] : running_) {
    if (!running.noticed) deadline = std::min(deadline, running.started + settings_.slow_notice_after);
  }
  return deadline;
}

void Scheduler::notice_slow_cases(ScheduleObserver& observer) {
  auto now = std::chrono::steady_clock::now();
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(settings_.slow_notice_after);
  for (auto& [slot, running] : running_) {
    if (!running.noticed && now - running.started >= settings_.slow_notice_after) {
      running.noticed = true;
      observer.still_running(*running.test, static_cast<unsigned>(seconds.count()));
    }
  }
}

ScheduleEnd Scheduler::run(const std::vector<PlannedCase>& plan, std::size_t workers,
                           ScheduleObserver& observer) {
  std::size_t next = 0;
  const bool gated = observer.shows_start();
  for (;;) {
    while (next < plan.size() && running_.size() < workers) {
      const PlannedCase& planned = plan[next++];
      if (planned.plan == PlannedCase::Plan::ReportIgnored) {
        observer.started(*planned.test);
        if (!observer.finished(ignored_result(*planned.test))) return ScheduleEnd::StoppedByObserver;
        continue;
      }
      // A case is reported as started only once its thread exists: a refused
      // thread leaves no half-written line behind.
      std::size_t slot = next_slot_++;
      if (!start(planned, slot, gated)) return ScheduleEnd::SpawnFailed;
      observer.started(*planned.test);
      if (gated) {
        std::atomic<bool>& gate = *running_.at(slot).gate;
        gate.store(true, std::memory_order_release);
        gate.notify_one();
      }
    }
    if (running_.empty()) return ScheduleEnd::Completed;

    std::optional<FinishedCase> finished = queue_.pop_until(next_notice_deadline(workers));
    if (!finished) {
      notice_slow_cases(observer);
      continue;
    }
    auto entry = running_.find(finished->slot);
    if (entry == running_.end()) continue;  // a case left running by an earlier stop
    // Reported before the thread is joined, so that the thread's last steps
    // overlap the report; joined before the next case starts, so that no more
    // than `workers` case threads ever exist.
    platform::ThreadHandle thread = std::move(entry->second.thread);
    running_.erase(entry);
    bool failed = is_failure(finished->result.outcome);
    bool go_on = observer.finished(std::move(finished->result));
    thread.join();
    if (!go_on) return ScheduleEnd::StoppedByObserver;
    if (failed && settings_.fail_fast) return ScheduleEnd::StoppedAtFailure;
  }
}

}  // namespace harness
