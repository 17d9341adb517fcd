// The coordinating loop: start, wait, report, start again.
#include "harness/run/scheduler.hpp"

#include <algorithm>
#include <utility>

#include "harness/run/thread_identity.hpp"

namespace zarn::harness {

Scheduler::~Scheduler() {
  for (const std::unique_ptr<Lane>& lane : lanes_) lane->thread.join();
}

void Scheduler::run_in_lane(void* raw) {
  Lane& lane = *static_cast<Lane*>(raw);
  lane.signal_stack.use_on_this_thread();
  // The case runs only once it has been reported as started, so that its
  // line is begun before anything it prints without capture.
  if (lane.gated) lane.gate.wait(false, std::memory_order_acquire);
  name_current_thread(lane.test->name);  // for failure notices, in full
  platform::set_os_thread_name(lane.test->name);

  // Announces the end however the case ended: a case that ends its own
  // thread never returns here, and this runs as the thread unwinds.
  struct Announcement {
    Lane& lane;
    bool returned = false;
    ~Announcement() {
      if (!returned) {
        lane.result = thread_ended_result(*lane.test, lane.output.get(),
                                          std::chrono::steady_clock::now() - lane.started);
      }
      lane.returned.store(true, std::memory_order_release);
      lane.owner->queue_.push(lane.index);
    }
  } announcement{lane};
  lane.result = run_case(*lane.test, lane.mode, lane.owner->settings_.case_settings, lane.output.get());
  announcement.returned = true;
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

Result<void> Scheduler::start(Lane& lane, const PlannedCase& planned, bool gated) {
  lane.test = planned.test;
  lane.mode = planned.plan == PlannedCase::Plan::Measure ? CaseMode::Measure : CaseMode::Run;
  lane.gated = gated;
  lane.gate.store(false, std::memory_order_relaxed);
  // Made here and freed here, on the coordinating thread: the case's thread
  // only writes into it.
  if (settings_.case_settings.capture) lane.output = std::make_shared<CaseOutput>(planned.test->name);
  lane.started = std::chrono::steady_clock::now();
  lane.noticed = false;
  lane.returned.store(false, std::memory_order_relaxed);
  if (Result<void> started = platform::start_thread(lane.thread, lane.start, settings_.stack_size); !started) {
    release(lane);
    return thread_refused(started.error());
  }
  lane.busy = true;
  return {};
}

void Scheduler::release(Lane& lane) {
  lane.thread.join();
  lane.output.reset();
  lane.result = CaseResult();
  lane.busy = false;
  lane.abandoned = false;
  free_lanes_.push_back(lane.index);
}

std::chrono::steady_clock::time_point Scheduler::next_deadline(std::size_t workers) const {
  auto deadline = std::chrono::steady_clock::time_point::max();
  for (const std::unique_ptr<Lane>& lane : lanes_) {
    if (!watched(*lane)) continue;
    // One case at a time shows its own progress: no notice then.
    if (workers >= 2 && !lane->noticed) {
      deadline = std::min(deadline, lane->started + settings_.slow_notice_after);
    }
  }
  return deadline;
}

void Scheduler::attend_to_long_cases(ScheduleObserver& observer, std::size_t workers) {
  auto now = std::chrono::steady_clock::now();
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(settings_.slow_notice_after);
  for (const std::unique_ptr<Lane>& lane : lanes_) {
    if (!watched(*lane)) continue;
    if (workers >= 2 && !lane->noticed && now - lane->started >= settings_.slow_notice_after) {
      lane->noticed = true;
      observer.still_running(*lane->test, static_cast<unsigned>(seconds.count()));
    }
  }
}

std::optional<std::size_t> Scheduler::wait_for_a_case(ScheduleObserver& observer,
                                                      std::size_t workers) {
  // A case already over is taken without a wait.
  if (std::optional<std::size_t> lane = queue_.pop_until(std::chrono::steady_clock::now())) return lane;
  for (;;) {
    observer.quiet();
    auto deadline = next_deadline(workers);
    if (settings_.interruption != nullptr) {
      deadline = std::min(deadline, std::chrono::steady_clock::now() + settings_.interruption_poll);
    }
    if (std::optional<std::size_t> lane = queue_.pop_until(deadline)) return lane;
    if (settings_.interruption != nullptr && settings_.interruption() != nullptr) return std::nullopt;
    attend_to_long_cases(observer, workers);
  }
}

ScheduleEnd Scheduler::cut_off_running_cases(ScheduleObserver& observer, const char* reason) {
  for (const std::unique_ptr<Lane>& lane : lanes_) {
    if (!watched(*lane)) continue;
    lane->abandoned = true;
    CaseResult result;
    if (lane->returned.load(std::memory_order_acquire)) {
      // Over before the stop: reported as it ended.
      result = std::move(lane->result);
    } else {
      result = cut_off_result(*lane->test, reason, lane->output ? lane->output->close() : std::string(),
                              std::chrono::steady_clock::now() - lane->started);
    }
    if (!observer.finished(std::move(result))) return ScheduleEnd::StoppedByObserver;
  }
  return ScheduleEnd::Interrupted;
}

bool Scheduler::wait_for_running_cases(std::chrono::milliseconds grace) {
  const auto deadline = std::chrono::steady_clock::now() + grace;
  for (;;) {
    bool running = false;
    for (const std::unique_ptr<Lane>& lane : lanes_) {
      running = running || (lane->busy && !lane->returned.load(std::memory_order_acquire));
    }
    if (!running) return true;
    // Their announcements are not looked at: only that they come.
    if (!queue_.pop_until(deadline) && std::chrono::steady_clock::now() >= deadline) return false;
  }
}

Result<ScheduleEnd> Scheduler::run(const std::vector<PlannedCase>& plan, std::size_t workers,
                                   ScheduleObserver& observer) {
  // Cases still running from a run that stopped early are not this run's:
  // their outcomes are dropped when they come.
  for (const std::unique_ptr<Lane>& lane : lanes_) {
    if (lane->busy) lane->abandoned = true;
  }
  std::size_t next = 0;
  std::size_t running = 0;
  const bool gated = cases_wait_for_start(observer, settings_.case_settings);
  for (;;) {
    if (settings_.interruption != nullptr) {
      if (const char* reason = settings_.interruption()) return cut_off_running_cases(observer, reason);
    }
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
      if (Result<void> started = start(lane, planned, gated); !started) return std::move(started).cause();
      ++running;
      observer.started(*planned.test);
      if (gated) {
        lane.gate.store(true, std::memory_order_release);
        lane.gate.notify_one();
      }
    }
    if (running == 0) return ScheduleEnd::Completed;

    const std::optional<std::size_t> finished = wait_for_a_case(observer, workers);
    if (!finished) return cut_off_running_cases(observer, settings_.interruption());
    Lane& lane = *lanes_[*finished];
    if (lane.abandoned) {
      release(lane);
      continue;
    }
    --running;
    CaseResult result = std::move(lane.result);
    release(lane);
    bool failed = is_failure(result.outcome);
    bool go_on = observer.finished(std::move(result));
    if (!go_on) return ScheduleEnd::StoppedByObserver;
    if (failed && settings_.fail_fast) return ScheduleEnd::StoppedAtFailure;
  }
}

}  // namespace zarn::harness
