// What a schedule is made of, whatever runs its cases: the plan, the
// observer that hears of each case on the coordinating thread and alone
// writes the report, the settings, and how a schedule ends.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "harness/result.hpp"
#include "harness/run/case_runner.hpp"
#include "harness/report/case_result.hpp"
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
  // A case running this long is stopped and fails, where a way of running
  // cases can stop one (a worker process); none: no limit.
  std::optional<std::chrono::seconds> timeout;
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

}  // namespace zarn::harness
