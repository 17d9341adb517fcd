// Scheduling: each planned case, in order, on a new thread named after it, at
// most a given number at once; the coordinating thread (the caller) receives
// the outcomes and hands them to an observer, which alone writes the report
// and keeps the counters.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "harness/result.hpp"
#include "harness/run/case_runner.hpp"
#include "harness/run/finished_queue.hpp"
#include "harness/platform/signal_stack.hpp"
#include "harness/platform/thread.hpp"
#include "harness/report/reporter.hpp"
#include "zarn/harness/test_descriptor.hpp"

namespace zarn::harness {

struct PlannedCase {
  enum class Plan {
    Run,            // run as a test
    Measure,        // run as a measured benchmark
    ReportIgnored,  // report as ignored without running
  };
  const TestDescriptor* test = nullptr;  // outlives the scheduler
  Plan plan = Plan::Run;
};

// What the coordinating thread does with the events of a schedule. Called on
// the coordinating thread only.
class ScheduleObserver {
 public:
  virtual ~ScheduleObserver() = default;
  virtual void started(const TestDescriptor& test) = 0;
  // Whether `started` shows anything; when it does not, a case need not wait
  // for it before running.
  virtual bool shows_start() const { return true; }
  virtual void still_running(const TestDescriptor& test, unsigned seconds) = 0;
  // Returns false to stop the schedule: no further case starts.
  virtual bool finished(CaseResult result) = 0;
  // The coordinator is about to wait for the cases: a report that holds
  // lines back for larger writes writes them now, so that a reader never
  // waits for the lines of cases that are over.
  virtual void quiet() {}
};

struct ScheduleSettings {
  CaseRunSettings case_settings;
  bool fail_fast = false;
  // The stack size of case threads (0: the system's default).
  std::size_t stack_size = 0;
  // With several workers, a case running this long is reported once.
  std::chrono::milliseconds slow_notice_after{std::chrono::seconds(60)};
  // Asked while cases run: why the run must stop at once ("the run was
  // interrupted by SIGINT"), or nullptr to go on. Never asked when null.
  const char* (*interruption)() = nullptr;
  // How often it is asked while the coordinating thread waits.
  std::chrono::milliseconds interruption_poll{50};
};

// Whether a case waits, before it runs, until it has been reported as
// started: so that its line is begun before anything it prints, which only
// matters when starts show and its printing is not captured.
inline bool cases_wait_for_start(const ScheduleObserver& observer, const CaseRunSettings& settings) {
  return observer.shows_start() && !settings.capture;
}

// Why a run stops when the system refuses a thread for a case.
inline Error thread_refused(std::string_view reason) {
  return Error{"failed to spawn thread to run test: " + std::string(reason)};
}

enum class ScheduleEnd {
  Completed,         // every planned case was reported
  StoppedAtFailure,  // fail fast: a case failed and no further case started
  StoppedByObserver, // the observer asked to stop
  Interrupted,       // the run was interrupted: no further case started, and
                     // each running one was reported as cut off
};

class Scheduler {
 public:
  explicit Scheduler(ScheduleSettings settings) : settings_(std::move(settings)) {}
  // Waits for every case thread still running (after a stop) to end; their
  // outcomes are dropped. A scheduler whose cases may never end (see
  // `wait_for_running_cases`) is therefore left alive instead.
  ~Scheduler();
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
  // Where one case at a time runs: what its thread needs, and what it hands
  // back. Lanes are made once and reused, so that starting a case allocates
  // no bookkeeping, and its thread, which finds everything here, allocates
  // nothing for the harness (a trivial case's thread allocates nothing at all).
  struct Lane {
    Scheduler* owner = nullptr;
    std::size_t index = 0;  // in lanes_
    platform::ThreadStart start;
    // Set by the coordinating thread before the case's thread starts.
    const TestDescriptor* test = nullptr;
    CaseMode mode = CaseMode::Run;
    bool gated = false;
    std::shared_ptr<CaseOutput> output;  // while capturing
    // Opened once the case has been reported as started, when starts show.
    std::atomic<bool> gate{false};
    // Written by the case's thread before it announces the end.
    CaseResult result;
    // Set by the case's thread once its case is over, however it ended.
    std::atomic<bool> returned{false};
    // Kept by the coordinating thread.
    std::chrono::steady_clock::time_point started;
    bool busy = false;       // a case runs here or its outcome is not yet taken
    bool abandoned = false;  // its case belongs to a run that stopped early
    bool noticed = false;    // reported as still running
    // Declared before the thread, so that the thread is joined before its
    // signal stack goes.
    platform::SignalStack signal_stack;
    platform::ThreadHandle thread;
  };

  static void run_in_lane(void* lane);
  Lane& free_lane();
  Result<void> start(Lane& lane, const PlannedCase& planned, bool gated);
  void release(Lane& lane);
  bool watched(const Lane& lane) const { return lane.busy && !lane.abandoned; }
  std::optional<std::size_t> wait_for_a_case(ScheduleObserver& observer, std::size_t workers);
  std::chrono::steady_clock::time_point next_deadline(std::size_t workers) const;
  void attend_to_long_cases(ScheduleObserver& observer, std::size_t workers);
  ScheduleEnd cut_off_running_cases(ScheduleObserver& observer, const char* reason);

  ScheduleSettings settings_;
  // Declared before the lanes so that it outlives their threads.
  FinishedQueue queue_;
  std::vector<std::unique_ptr<Lane>> lanes_;  // never shrinks; each lane stays where it is
  std::vector<std::size_t> free_lanes_;
};

}  // namespace zarn::harness
