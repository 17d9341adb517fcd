// The coordinating loop every run goes through: start what can start, wait,
// report, attend to long cases; and the rules of stopping.
#include "harness/run/schedule_core.hpp"

#include <algorithm>
#include <utility>

#include "harness/run/case_runner.hpp"

namespace zarn::harness {

// Drives a plan from the coordinating thread. run() loops: it asks for an interruption, lets the
// engine start cases, waits until the nearest deadline, then looks for cases that have run too
// long. The engine calls back into begin, finish and report_ignored, which keep the slot table,
// the reported flags and the count of unreported cases in step. An Ending that holds a value
// leaves the loop at once, and a count of zero ends the run as Completed. Settings, observer,
// engine and plan are held by reference and must outlive the core.
ScheduleCore::ScheduleCore(const ScheduleSettings& settings, ScheduleObserver& observer, CaseEngine& engine,
                           const std::vector<PlannedCase>& plan, std::size_t slots)
    : settings_(settings),
      observer_(observer),
      engine_(engine),
      plan_(plan),
      slots_(std::max<std::size_t>(slots, 1)),
      gated_(cases_wait_for_start(observer, settings.case_settings)),
      reported_(plan.size(), false),
      unreported_(plan.size()),
      running_(slots_) {}

Result<ScheduleEnd> ScheduleCore::run() {
  if (plan_.empty()) return ScheduleEnd::Completed;
  if (Result<void> opened = engine_.open(*this); !opened) return std::move(opened).cause();
  for (;;) {
    // Asked before start_cases, so that an interruption seen here keeps further cases from
    // starting.
    if (const char* reason = interruption()) return cut_off(reason);
    if (Ending end = engine_.start_cases(*this)) return std::move(*end);
    // An engine may report ignored cases inside start_cases, so the count can reach zero here with
    // nothing left to wait for.
    if (all_reported()) {
      engine_.close(*this);
      return ScheduleEnd::Completed;
    }
    if (Ending end = engine_.wait(*this, next_deadline())) return std::move(*end);
    if (Ending end = attend_to_long_cases()) return std::move(*end);
  }
}

std::optional<std::size_t> ScheduleCore::take_next() {
  if (next_ >= plan_.size()) return std::nullopt;
  return next_++;
}

ScheduleCore::Running& ScheduleCore::slot(std::size_t slot) {
  // Growing may move the entries: a reference obtained earlier does not survive a call with a new
  // slot.
  if (slot >= running_.size()) running_.resize(slot + 1);
  return running_[slot];
}

const ScheduleCore::Running& ScheduleCore::running(std::size_t slot) const {
  // Stands in for a slot the table has not grown to yet, so that asking about one reads as idle
  // and does not resize anything.
  static const Running kNone;
  return slot < running_.size() ? running_[slot] : kNone;
}

bool ScheduleCore::runs_elsewhere(std::size_t slot, std::size_t position) const {
  for (std::size_t other = 0; other < running_.size(); ++other) {
    if (other != slot && running_[other].position == position) return true;
  }
  return false;
}

void ScheduleCore::begin(std::size_t at, std::size_t position, std::chrono::steady_clock::time_point since) {
  Running& running = slot(at);
  running.position = position;
  running.since = since;
  running.noticed = false;
  observer_.started(*plan_[position].test);
}

void ScheduleCore::vacate(std::size_t at) {
  if (at < running_.size()) running_[at].position.reset();
}

Ending ScheduleCore::finish(std::size_t at, std::size_t position, CaseResult result) {
  // Cleared only while the slot still holds this case; if another case has begun there since, its
  // entry stays.
  if (at < running_.size() && running_[at].position == position) running_[at].position.reset();
  // A second outcome for the same case is dropped, so that the observer hears one result for it
  // and the unsigned count cannot wrap below zero.
  if (reported_[position]) return std::nullopt;
  reported_[position] = true;
  --unreported_;
  // Read before the result is moved into the observer.
  const bool failed = is_failure(result.outcome);
  Ending end;
  // The observer's answer comes first: if a failing case also makes it stop, the run ends as
  // StoppedByObserver even with fail fast set.
  if (!observer_.finished(std::move(result))) {
    end = ScheduleEnd::StoppedByObserver;
  } else if (failed && settings_.fail_fast && !cutting_off_) {
    end = ScheduleEnd::StoppedAtFailure;
  }
  // The run is over: the cases still running are nobody's (one may hang).
  if (end && !cutting_off_) engine_.abandon(*this);
  return end;
}

Ending ScheduleCore::report_ignored(std::size_t position) {
  const TestDescriptor& test = *plan_[position].test;
  observer_.started(test);
  reported_[position] = true;
  --unreported_;
  if (!observer_.finished(ignored_result(test))) {
    engine_.abandon(*this);
    return ScheduleEnd::StoppedByObserver;
  }
  return std::nullopt;
}

Ending ScheduleCore::finish_unanswered() {
  for (std::size_t position = 0; position < plan_.size(); ++position) {
    if (reported_[position]) continue;
    const PlannedCase& planned = plan_[position];
    if (planned.plan == PlannedCase::Plan::ReportIgnored) {
      if (Ending end = report_ignored(position)) return end;
      continue;
    }
    observer_.started(*planned.test);
    // running_.size() is one past the last slot, so finish clears no slot for a case that has
    // none.
    if (Ending end = finish(running_.size(), position, unanswered_case_result(*planned.test))) return end;
  }
  return std::nullopt;
}

void ScheduleCore::quiet() { observer_.quiet(); }

std::chrono::steady_clock::time_point ScheduleCore::next_deadline() const {
  const auto now = std::chrono::steady_clock::now();
  // The earliest wake-up wins. With two slots, a notice after 60 s, a case begun 10 s ago, no time
  // limit and a poll of 50 ms, the notice is due in 50 s but the wait ends after 50 ms.
  auto deadline = engine_.look_again();
  const bool limited = settings_.timeout && engine_.can_stop_cases();
  for (const Running& running : running_) {
    if (!running.position) continue;
    if (limited) deadline = std::min(deadline, running.since + *settings_.timeout);
    // One case at a time shows its own progress: no notice then.
    if (slots_ >= 2 && !running.noticed) deadline = std::min(deadline, running.since + settings_.slow_notice_after);
  }
  // A signal cuts the wait short; looking now and then covers one that came
  // just before it began.
  if (settings_.interruption != nullptr) deadline = std::min(deadline, now + settings_.interruption_poll);
  return deadline;
}

Ending ScheduleCore::attend_to_long_cases() {
  const auto now = std::chrono::steady_clock::now();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(settings_.slow_notice_after);
  const bool limited = settings_.timeout && engine_.can_stop_cases();
  for (std::size_t at = 0; at < running_.size(); ++at) {
    Running& running = running_[at];
    if (!running.position) continue;
    if (limited && now - running.since >= *settings_.timeout) {
      // One case is stopped per pass. If the run goes on, another case over its limit has a
      // deadline already past, so the next wait only looks and this function soon reaches it.
      return engine_.stop_case(*this, at,
                               "ran longer than the time limit of " + std::to_string(settings_.timeout->count()) +
                                   " s (HARNESS_TIMEOUT) and its process was stopped");
    }
    if (slots_ >= 2 && !running.noticed && now - running.since >= settings_.slow_notice_after) {
      // Set before the observer is told; it also takes the notice out of next_deadline, which
      // would otherwise keep returning a time already past.
      running.noticed = true;
      observer_.still_running(*plan_[*running.position].test, static_cast<unsigned>(seconds.count()));
    }
  }
  return std::nullopt;
}

// The cases over before the stop are reported as they ended; those still
// running fail, with their output so far and the reason as a note after it.
Result<ScheduleEnd> ScheduleCore::cut_off(const char* reason) {
  // Set before halt, whose calls to finish must neither apply fail fast nor abandon the cases
  // still to be reported as cut off.
  cutting_off_ = true;
  if (Ending halted = engine_.halt(*this); halted && halted->ok() &&
                                           halted->value() == ScheduleEnd::StoppedByObserver) {
    return ScheduleEnd::StoppedByObserver;
  }
  const auto now = std::chrono::steady_clock::now();
  std::vector<CaseResult> results;
  for (std::size_t at = 0; at < running_.size(); ++at) {
    const Running& running = running_[at];
    // Cases that halt reported through finish have left their slots or are marked as reported, and
    // get no second result.
    if (!running.position || reported_[*running.position]) continue;
    reported_[*running.position] = true;
    --unreported_;
    results.push_back(cut_off_result(*plan_[*running.position].test, reason, engine_.output_so_far(at),
                                     now - running.since));
  }
  // Reporting begins once every result is built, so an observer that stops here ends only the
  // reporting.
  for (CaseResult& result : results) {
    if (!observer_.finished(std::move(result))) return ScheduleEnd::StoppedByObserver;
  }
  return ScheduleEnd::Interrupted;
}

const char* ScheduleCore::interruption() const {
  return settings_.interruption != nullptr ? settings_.interruption() : nullptr;
}

}  // namespace zarn::harness
