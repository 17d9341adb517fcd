// The coordinating loop: start, wait, report, start again.
#include "harness/run/scheduler.hpp"

#include <algorithm>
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

Scheduler::~Scheduler() {
  for (const std::unique_ptr<Lane>& lane : lanes_) lane->thread.join();
}

void Scheduler::run_in_lane(void* raw) {
  Lane& lane = *static_cast<Lane*>(raw);
  // The case runs only once it has been reported as started, so that its
  // line is begun before anything it prints without capture.
  if (lane.gated) lane.gate.wait(false, std::memory_order_acquire);
  name_current_thread(lane.test->name);
  lane.result = run_case(*lane.test, lane.mode, lane.owner->settings_.case_settings, lane.output.get());
  lane.owner->queue_.push(lane.index);
}

Scheduler::Lane& Scheduler::free_lane() {
  if (free_lanes_.empty()) {
    auto lane = std::make_unique<Lane>();
    lane->owner = this;
    lane->index = lanes_.size();
    lane->start = {&Scheduler::run_in_lane, lane.get()};
    lanes_.push_back(std::move(lane));
    free_lanes_.push_back(lanes_.size() - 1);
    queue_.reserve(lanes_.size());
  }
  Lane& lane = *lanes_[free_lanes_.back()];
  free_lanes_.pop_back();
  return lane;
}

bool Scheduler::start(Lane& lane, const PlannedCase& planned, bool gated) {
  lane.test = planned.test;
  lane.mode = planned.plan == PlannedCase::Plan::Measure ? CaseMode::Measure : CaseMode::Run;
  lane.gated = gated;
  lane.gate.store(false, std::memory_order_relaxed);
  // Made here and freed here, on the coordinating thread: the case's thread
  // only writes into it.
  if (settings_.case_settings.capture) lane.output = std::make_shared<CaseOutput>(planned.test->name);
  lane.started = std::chrono::steady_clock::now();
  lane.noticed = false;
  std::size_t stack_size = settings_.stack_size ? settings_.stack_size() : 0;
  if (!platform::start_thread(lane.thread, lane.start, stack_size, spawn_error_)) {
    release(lane);
    return false;
  }
  lane.busy = true;
  return true;
}

void Scheduler::release(Lane& lane) {
  lane.thread.join();
  lane.output.reset();
  lane.result = CaseResult();
  lane.busy = false;
  lane.abandoned = false;
  free_lanes_.push_back(lane.index);
}

std::chrono::steady_clock::time_point Scheduler::next_notice_deadline(std::size_t workers) const {
  auto deadline = std::chrono::steady_clock::time_point::max();
  if (workers < 2) return deadline;  // one case at a time shows its own progress
  for (const std::unique_ptr<Lane>& lane : lanes_) {
    if (lane->busy && !lane->abandoned && !lane->noticed) {
      deadline = std::min(deadline, lane->started + settings_.slow_notice_after);
    }
  }
  return deadline;
}

void Scheduler::notice_slow_cases(ScheduleObserver& observer) {
  auto now = std::chrono::steady_clock::now();
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(settings_.slow_notice_after);
  for (const std::unique_ptr<Lane>& lane : lanes_) {
    if (lane->busy && !lane->abandoned && !lane->noticed &&
        now - lane->started >= settings_.slow_notice_after) {
      lane->noticed = true;
      observer.still_running(*lane->test, static_cast<unsigned>(seconds.count()));
    }
  }
}

ScheduleEnd Scheduler::run(const std::vector<PlannedCase>& plan, std::size_t workers,
                           ScheduleObserver& observer) {
  // Cases still running from a run that stopped early are not this run's:
  // their outcomes are dropped when they come.
  for (const std::unique_ptr<Lane>& lane : lanes_) {
    if (lane->busy) lane->abandoned = true;
  }
  std::size_t next = 0;
  std::size_t running = 0;
  const bool gated = observer.shows_start();
  for (;;) {
    while (next < plan.size() && running < workers) {
      const PlannedCase& planned = plan[next++];
      if (planned.plan == PlannedCase::Plan::ReportIgnored) {
        observer.started(*planned.test);
        if (!observer.finished(ignored_result(*planned.test))) return ScheduleEnd::StoppedByObserver;
        continue;
      }
      // A case is reported as started only once its thread exists: a refused
      // thread leaves no half-written line behind.
      Lane& lane = free_lane();
      if (!start(lane, planned, gated)) return ScheduleEnd::SpawnFailed;
      ++running;
      observer.started(*planned.test);
      if (gated) {
        lane.gate.store(true, std::memory_order_release);
        lane.gate.notify_one();
      }
    }
    if (running == 0) return ScheduleEnd::Completed;

    std::optional<std::size_t> finished = queue_.pop_until(next_notice_deadline(workers));
    if (!finished) {
      notice_slow_cases(observer);
      continue;
    }
    Lane& lane = *lanes_[*finished];
    if (lane.abandoned) {
      release(lane);
      continue;
    }
    --running;
    // Reported before the thread is joined, so that the thread's last steps
    // overlap the report; joined before the next case starts, so that no more
    // than `workers` case threads ever exist.
    CaseResult result = std::move(lane.result);
    bool failed = is_failure(result.outcome);
    bool go_on = observer.finished(std::move(result));
    release(lane);
    if (!go_on) return ScheduleEnd::StoppedByObserver;
    if (failed && settings_.fail_fast) return ScheduleEnd::StoppedAtFailure;
  }
}

}  // namespace harness
