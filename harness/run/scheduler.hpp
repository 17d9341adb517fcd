// Cases on threads of the harness's own process: each planned case, in
// order, on a thread named after it, at most a given number at once. The
// scheduling core (schedule_core.hpp) walks the plan and reports; this engine
// hands a case to a lane's thread, hears when it is over, and lets go of the
// threads a stop leaves running, which cannot be ended from outside.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "harness/platform/signal_stack.hpp"
#include "harness/platform/thread.hpp"
#include "harness/result.hpp"
#include "harness/run/case_runner.hpp"
#include "harness/run/case_thread.hpp"
#include "harness/run/finished_queue.hpp"
#include "harness/run/schedule.hpp"
#include "harness/run/schedule_core.hpp"

namespace zarn::harness {

class Scheduler : private CaseEngine {
 public:
  explicit Scheduler(ScheduleSettings settings) : settings_(std::move(settings)) {}
  // Waits for every case still running (after a stop) to end, and for the
  // lanes' threads; their outcomes are dropped. A scheduler whose cases may
  // never end (see `wait_for_running_cases`) is therefore left alive instead.
  ~Scheduler() override;
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Runs `plan` in order with at most `workers` (>= 1) cases at once. A case's
  // `started` comes once its thread exists and before the case runs; with one
  // worker its `finished` comes right after; with several, outcomes come in
  // finishing order. Fails when the system refuses a thread, with its reason.
  Result<ScheduleEnd> run(const std::vector<PlannedCase>& plan, std::size_t workers,
                          ScheduleObserver& observer);

  // After a stop: waits up to `grace` for the cases still running to end.
  // Returns false when some still run; a thread cannot be ended from outside,
  // so such a scheduler, and what its cases use, must outlive the run.
  bool wait_for_running_cases(std::chrono::milliseconds grace);

 private:
  // Where one case at a time runs: a thread kept for its cases, what the case
  // needs, and what it hands back. Lanes are made once and reused, so that
  // starting a case allocates no bookkeeping and starts no thread, and the
  // case's thread, which finds everything here, allocates nothing for the
  // harness (a trivial case allocates nothing at all).
  struct Lane {
    Scheduler* owner = nullptr;
    std::size_t index = 0;  // in lanes_, and the core's slot
    platform::ThreadStart job;
    // Set by the coordinating thread before the case is posted.
    const TestDescriptor* test = nullptr;
    std::size_t position = 0;  // in the plan
    CaseMode mode = CaseMode::Run;
    std::shared_ptr<CaseOutput> output;  // while capturing
    // Written by the case's thread before it announces the end.
    CaseResult result;
    bool thread_ended = false;  // the case ended its thread
    // Set by the case's thread once its case is over, however it ended.
    std::atomic<bool> returned{false};
    // Kept by the coordinating thread.
    std::chrono::steady_clock::time_point started;
    bool busy = false;       // a case runs here or its outcome is not yet taken
    bool abandoned = false;  // its case belongs to a run that stopped early
    // Declared before the thread, so that the thread is joined before its
    // signal stack goes.
    platform::SignalStack signal_stack;
    CaseThread thread;
  };

  static void run_in_lane(void* lane);
  Lane& free_lane();
  Result<void> start(Lane& lane, const PlannedCase& planned, std::size_t position);
  void release(Lane& lane);
  // The lanes busy now hold cases nobody waits for.
  void abandon_running();

  // As a way of running cases for the core.
  Result<void> open(ScheduleCore& core) override;
  Ending start_cases(ScheduleCore& core) override;
  Ending wait(ScheduleCore& core, std::chrono::steady_clock::time_point deadline) override;
  Ending halt(ScheduleCore& core) override;
  std::string output_so_far(std::size_t slot) override;
  void abandon(ScheduleCore& core) override;
  void close(ScheduleCore&) override {}

  ScheduleSettings settings_;
  std::size_t running_ = 0;  // lanes busy with a case of this run
  // Declared before the lanes so that it outlives their threads.
  FinishedQueue queue_;
  std::vector<std::unique_ptr<Lane>> lanes_;  // never shrinks; each lane stays where it is
  std::vector<std::size_t> free_lanes_;
};

}  // namespace zarn::harness
