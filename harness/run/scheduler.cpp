// Cases on threads: hand a case to a free lane's thread, take its outcome
// when it announces the end.
#include "harness/run/scheduler.hpp"

#include <utility>

#include "harness/run/thread_identity.hpp"

namespace zarn::harness {

// Each lane's thread ends with its lane, once its case is over.
Scheduler::~Scheduler() = default;

void Scheduler::run_in_lane(void* raw) {
  Lane& lane = *static_cast<Lane*>(raw);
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
        lane.thread_ended = true;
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
    lane->job = {&Scheduler::run_in_lane, lane.get()};
    lanes_.push_back(std::move(lane));
    free_lanes_.push_back(lanes_.size() - 1);
    queue_.reserve(lanes_.size());
  }
  Lane& lane = *lanes_[free_lanes_.back()];
  free_lanes_.pop_back();
  return lane;
}

Result<void> Scheduler::start(Lane& lane, const PlannedCase& planned, std::size_t position) {
  lane.test = planned.test;
  lane.position = position;
  lane.mode = planned.plan == PlannedCase::Plan::Measure ? CaseMode::Measure : CaseMode::Run;
  // Made here and freed here, on the coordinating thread: the case's thread
  // only writes into it.
  if (settings_.case_settings.capture) lane.output = std::make_shared<CaseOutput>(planned.test->name);
  lane.started = std::chrono::steady_clock::now();
  lane.returned.store(false, std::memory_order_relaxed);
  if (Result<void> started = lane.thread.start(settings_.stack_size, &lane.signal_stack); !started) {
    release(lane);
    return thread_refused(started.error());
  }
  lane.busy = true;
  return {};
}

void Scheduler::release(Lane& lane) {
  if (lane.thread_ended) {
    lane.thread.join_ended();
    lane.thread_ended = false;
  }
  lane.output.reset();
  lane.result = CaseResult();
  lane.busy = false;
  lane.abandoned = false;
  free_lanes_.push_back(lane.index);
}

Result<ScheduleEnd> Scheduler::run(const std::vector<PlannedCase>& plan, std::size_t workers,
                                   ScheduleObserver& observer) {
  ScheduleCore core(settings_, observer, *this, plan, workers);
  return core.run();
}

Result<void> Scheduler::open(ScheduleCore&) {
  // Cases still running from a run that stopped early are not this run's:
  // their outcomes are dropped when they come.
  abandon_running();
  return {};
}

void Scheduler::abandon(ScheduleCore&) { abandon_running(); }

void Scheduler::abandon_running() {
  for (const std::unique_ptr<Lane>& lane : lanes_) {
    if (lane->busy) lane->abandoned = true;
  }
  running_ = 0;
}

Ending Scheduler::start_cases(ScheduleCore& core) {
  while (running_ < core.slots()) {
    const std::optional<std::size_t> position = core.take_next();
    if (!position) break;
    const PlannedCase& planned = core.plan()[*position];
    if (planned.plan == PlannedCase::Plan::ReportIgnored) {
      if (Ending end = core.report_ignored(*position)) return end;
      continue;
    }
    // A case is reported as started only once its thread exists: a refused
    // thread leaves no half-written line behind.
    Lane& lane = free_lane();
    if (Result<void> started = start(lane, planned, *position); !started) {
      return Result<ScheduleEnd>(std::move(started).cause());
    }
    ++running_;
    // The case runs only once it is reported as started: before anything it
    // prints without capture, and before an exit or crash of its own, whose
    // report then always shows its line begun (a kept thread wakes sooner
    // than a new one starts, and could end the process first).
    core.begin(lane.index, *position, lane.started);
    lane.thread.post(lane.job);
  }
  return std::nullopt;
}

Ending Scheduler::wait(ScheduleCore& core, std::chrono::steady_clock::time_point deadline) {
  // A case already over is taken without a wait.
  std::optional<std::size_t> finished = queue_.pop_until(std::chrono::steady_clock::now());
  if (!finished) {
    core.quiet();
    finished = queue_.pop_until(deadline);
  }
  if (!finished) return std::nullopt;
  Lane& lane = *lanes_[*finished];
  if (lane.abandoned) {
    release(lane);
    return std::nullopt;
  }
  --running_;
  CaseResult result = std::move(lane.result);
  const std::size_t position = lane.position;
  release(lane);
  return core.finish(*finished, position, std::move(result));
}

Ending Scheduler::halt(ScheduleCore& core) {
  Ending end;
  for (const std::unique_ptr<Lane>& lane : lanes_) {
    if (!lane->busy || lane->abandoned) continue;
    lane->abandoned = true;
    // Over before the stop: reported as it ended.
    if (!end && lane->returned.load(std::memory_order_acquire)) {
      end = core.finish(lane->index, lane->position, std::move(lane->result));
    }
  }
  running_ = 0;
  return end;
}

std::string Scheduler::output_so_far(std::size_t slot) {
  const Lane& lane = *lanes_[slot];
  return lane.output ? lane.output->close() : std::string();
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

}  // namespace zarn::harness
