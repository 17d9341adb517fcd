// The scheduling core: what a run does whatever runs its cases. It walks the
// plan in order, keeps which cases were reported and which run where and
// since when, decides when the coordinator wakes (notices, time limits,
// interruptions), applies the stop rules (fail fast, an observer that stops),
// reports ignored cases and builds the result of a case cut off by an
// interruption. What differs between a case on a thread of this process and
// a case in a worker process is how a case is started, watched and stopped:
// that plugs in as a CaseEngine.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "harness/result.hpp"
#include "harness/run/schedule.hpp"

namespace zarn::harness {

class ScheduleCore;

// The run ends here: how, or why the system refused it. Nothing: it goes on.
using Ending = std::optional<Result<ScheduleEnd>>;

// A way to run cases. Called on the coordinating thread only, by the core,
// which it tells of what happens through the core's `begin`, `finish` and
// `report_ignored`; an ending any of those returns is passed back as it is.
class CaseEngine {
 public:
  virtual ~CaseEngine() = default;

  // Gets ready to run `core.plan()` with at most `core.slots()` cases at
  // once; fails when the system refuses what it needs.
  virtual Result<void> open(ScheduleCore& core) = 0;

  // Starts what can start now: cases the core hands out (`core.take_next`)
  // or workers that take cases themselves.
  virtual Ending start_cases(ScheduleCore& core) = 0;

  // Waits until something happens or `deadline` passes, and handles what
  // happened. With a deadline already past, only looks.
  virtual Ending wait(ScheduleCore& core, std::chrono::steady_clock::time_point deadline) = 0;

  // The latest the core may wait before the engine needs to look again;
  // time_point::max() when it never needs to.
  virtual std::chrono::steady_clock::time_point look_again() const {
    return std::chrono::steady_clock::time_point::max();
  }

  // Whether a running case can be stopped from outside (a time limit).
  virtual bool can_stop_cases() const { return false; }

  // Stops the case running in `slot` and reports it as failed for `what`.
  virtual Ending stop_case(ScheduleCore&, std::size_t, const std::string&) { return std::nullopt; }

  // The run is cut off: stops what can be stopped, reports the cases that
  // ended before, and begins the lines of those that run; their output so
  // far is then asked with `output_so_far`.
  virtual Ending halt(ScheduleCore& core) = 0;
  virtual std::string output_so_far(std::size_t slot) = 0;

  // The run stopped early (fail fast, an observer that stops): the cases
  // still running are nobody's any more.
  virtual void abandon(ScheduleCore& core) = 0;

  // Every case was reported: the run ends well.
  virtual void close(ScheduleCore& core) = 0;
};

class ScheduleCore {
 public:
  ScheduleCore(const ScheduleSettings& settings, ScheduleObserver& observer, CaseEngine& engine,
               const std::vector<PlannedCase>& plan, std::size_t slots);

  // Runs the plan to its end, a stop, or a refusal of the system.
  Result<ScheduleEnd> run();

  const std::vector<PlannedCase>& plan() const { return plan_; }
  std::size_t slots() const { return slots_; }
  const ScheduleSettings& settings() const { return settings_; }
  // Whether a case waits to be reported as started before it runs.
  bool gated() const { return gated_; }

  // The next case of the plan nobody took yet, taken now; none when all are.
  std::optional<std::size_t> take_next();
  bool all_taken() const { return next_ >= plan_.size(); }

  // The case at `position` runs in `slot` since `since`: its line is begun.
  void begin(std::size_t slot, std::size_t position, std::chrono::steady_clock::time_point since);
  // The case at `position` is over with `result`, reported now unless it was
  // already; `slot` is free again if it ran there.
  Ending finish(std::size_t slot, std::size_t position, CaseResult result);
  // A case planned to be reported as ignored.
  Ending report_ignored(std::size_t position);
  // The coordinator is about to wait (see ScheduleObserver::quiet).
  void quiet();
  // Every case not reported yet is reported as never answered for (or as
  // ignored when planned so): nothing can run them any more.
  Ending finish_unanswered();

  // Nothing runs in `slot` any more. A case begun there and not finished is
  // left to whichever engine learns how it ended.
  void vacate(std::size_t slot);

  bool reported(std::size_t position) const { return reported_[position]; }
  bool all_reported() const { return unreported_ == 0; }

  // What runs in a slot: none, or its position and since when.
  struct Running {
    std::optional<std::size_t> position;
    std::chrono::steady_clock::time_point since;
    bool noticed = false;
  };
  const Running& running(std::size_t slot) const;
  // Whether a slot other than `slot` runs the case at `position`.
  bool runs_elsewhere(std::size_t slot, std::size_t position) const;

 private:
  std::chrono::steady_clock::time_point next_deadline() const;
  Ending attend_to_long_cases();
  Result<ScheduleEnd> cut_off(const char* reason);
  const char* interruption() const;
  Running& slot(std::size_t slot);

  const ScheduleSettings& settings_;
  ScheduleObserver& observer_;
  CaseEngine& engine_;
  const std::vector<PlannedCase>& plan_;
  std::size_t slots_;
  bool gated_;
  bool cutting_off_ = false;  // the run is being cut off: no stop rule applies
  std::size_t next_ = 0;
  std::vector<bool> reported_;
  std::size_t unreported_;
  std::vector<Running> running_;  // by slot; grows as engines use more
};

}  // namespace zarn::harness
