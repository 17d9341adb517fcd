// Scheduling: each planned case, in order, on a new thread named after it, at
// most a given number at once; the coordinating thread (the caller) receives
// the outcomes and hands them to an observer, which alone writes the report
// and keeps the counters.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "harness/run/case_runner.hpp"
#include "harness/run/finished_queue.hpp"
#include "harness/platform/thread.hpp"
#include "harness/report/reporter.hpp"
#include "harness/test_descriptor.hpp"

namespace harness {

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
};

struct ScheduleSettings {
  CaseRunSettings case_settings;
  bool fail_fast = false;
  // The stack size for the next case thread (0: the system's default); asked
  // each time a thread is created.
  std::function<std::size_t()> stack_size;
  // With several workers, a case running this long is reported once.
  std::chrono::milliseconds slow_notice_after{std::chrono::seconds(60)};
};

enum class ScheduleEnd {
  Completed,         // every planned case was reported
  StoppedAtFailure,  // fail fast: a case failed and no further case started
  StoppedByObserver, // the observer asked to stop
  SpawnFailed,       // the system refused a thread; see spawn_error()
};

class Scheduler {
 public:
  explicit Scheduler(ScheduleSettings settings) : settings_(std::move(settings)) {}
  // Waits for every case thread still running (after a stop) to end; their
  // outcomes are dropped.
  ~Scheduler() = default;
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Runs `plan` in order with at most `workers` (>= 1) cases at once. A case's
  // `started` comes once its thread exists and before the case runs; with one
  // worker its `finished` comes right after; with several, outcomes come in
  // finishing order.
  ScheduleEnd run(const std::vector<PlannedCase>& plan, std::size_t workers,
                  ScheduleObserver& observer);

  // Why the system refused to create a thread, after ScheduleEnd::SpawnFailed.
  const std::string& spawn_error() const { return spawn_error_; }

 private:
  struct Running {
    const TestDescriptor* test = nullptr;
    std::chrono::steady_clock::time_point started;
    bool noticed = false;
    // Opened once the case has been reported as started; its thread waits for
    // it. None when the start shows nothing.
    std::shared_ptr<std::atomic<bool>> gate;
    platform::ThreadHandle thread;
  };

  bool start(const PlannedCase& planned, std::size_t slot, bool gated);
  std::chrono::steady_clock::time_point next_notice_deadline(std::size_t workers) const;
  void notice_slow_cases(ScheduleObserver& observer);

  ScheduleSettings settings_;
  std::string spawn_error_;
  std::size_t next_slot_ = 0;
  // Declared before the threads so that it outlives them: a thread still
  // running when the scheduler goes away pushes its outcome here.
  FinishedQueue queue_;
  std::map<std::size_t, Running> running_;
};

}  // namespace harness
