// The coordinating loop over worker processes: send, wait, report, replace
// the workers that died.
#include "harness/run/supervisor.hpp"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <utility>

#include "harness/platform/interruption.hpp"
#include "harness/platform/output_file.hpp"
#include "harness/run/result_codec.hpp"
#include "harness/run/worker_protocol.hpp"

namespace harness {

namespace {

void serve(void* raw, int requests, int answers) {
  platform::leave_interruptions_to_coordinator();
  serve_cases(*static_cast<const WorkerSettings*>(raw), requests, answers);
}

constexpr auto kNever = std::chrono::steady_clock::time_point::max();

}  // namespace

Supervisor::Supervisor(SupervisorSettings settings) : settings_(std::move(settings)) {
  worker_settings_.case_settings = settings_.schedule.case_settings;
  worker_settings_.capture = settings_.schedule.case_settings.capture;
  worker_settings_.stack_size = settings_.schedule.stack_size ? settings_.schedule.stack_size() : 0;
  worker_settings_.system_name_after = settings_.schedule.system_name_after;
}

Supervisor::~Supervisor() {
  // Told to finish first, all at once, so that they end side by side.
  for (Worker& worker : workers_) {
    if (worker.process.pid < 0) continue;
    if (worker.sent.empty()) {
      platform::wait_for_worker(worker.process);
    } else {
      platform::stop_worker(worker.process);
    }
    platform::close_output_file(worker.output);
  }
}

bool Supervisor::start_worker(Worker& worker) {
  if (worker_settings_.capture) {
    worker.output = platform::create_output_file(spawn_error_);
    if (worker.output < 0) return false;
  }
  worker.output_end = 0;
  // A worker holds only its own ends: another's death must show as the end
  // of that one's answers.
  std::vector<int> others;
  for (const Worker& other : workers_) {
    if (&other == &worker) continue;
    for (int descriptor : {other.process.to_worker, other.process.from_worker, other.output}) {
      if (descriptor >= 0) others.push_back(descriptor);
    }
  }
  // Nothing buffered here may come out twice, once from each process.
  std::cout.flush();
  std::fflush(stdout);
  std::fflush(stderr);
  if (!platform::start_worker(worker.process, worker.output, others, &serve,
                              const_cast<WorkerSettings*>(&worker_settings_), spawn_error_)) {
    platform::close_output_file(worker.output);
    return false;
  }
  std::string message;
  std::string_view bytes;
  std::uint64_t kind = worker_protocol::kThreadRefused;
  if (read_answer(worker, message)) {
    bytes = message;
    decode_number(bytes, kind);
  }
  if (kind != worker_protocol::kReady) {
    if (kind != worker_protocol::kThreadRefused || !decode_text(bytes, spawn_error_)) {
      spawn_error_ = "a worker process ended as it started";
    }
    retire(worker, true);
    return false;
  }
  return true;
}

bool Supervisor::read_answer(Worker& worker, std::string& message) {
  std::uint64_t size = 0;
  if (!platform::read_all(worker.process.from_worker, &size, sizeof size)) return false;
  message.resize(size);
  return platform::read_all(worker.process.from_worker, message.data(), size);
}

void Supervisor::retire(Worker& worker, bool stop) {
  if (stop) {
    platform::stop_worker(worker.process);
  } else {
    platform::wait_for_worker(worker.process);
  }
  platform::close_output_file(worker.output);
  worker.sent.clear();
  worker.noticed = false;
}

void Supervisor::begin(Worker& worker, ScheduleObserver& observer) {
  worker.started = std::chrono::steady_clock::now();
  worker.noticed = false;
  observer.started(*worker.sent.front()->test);
}

bool Supervisor::send(Worker& worker, const PlannedCase& planned, ScheduleObserver& observer) {
  if (worker.process.pid < 0 && !start_worker(worker)) return false;
  worker.sent.push_back(&planned);
  const bool first = worker.sent.size() == 1;
  // Uncaptured, a case's output goes straight out: its line must be begun
  // before it runs.
  if (first && gated_) begin(worker, observer);
  worker_protocol::Request request{planned.test, planned.plan == PlannedCase::Plan::Measure ? 1u : 0u};
  // A worker that cannot take the request has died: its answers end, and
  // the case is dealt with there.
  platform::write_all(worker.process.to_worker, &request, sizeof request);
  if (first && !gated_) begin(worker, observer);
  return true;
}

std::string Supervisor::output_of(const Worker& worker, bool to_end) const {
  std::string text;
  if (worker.output < 0) return text;
  const std::uint64_t start = worker_protocol::next_output_start(worker.output_end);
  const std::uint64_t end = to_end ? platform::output_file_size(worker.output) : worker.output_end;
  platform::read_output_file(worker.output, start, end, text);
  return text;
}

CaseResult Supervisor::lost_case(Worker& worker, const std::string& what) {
  const TestDescriptor& test = *worker.sent.front()->test;
  CaseResult result;
  result.test = &test;
  result.outcome = Outcome::Failed;
  result.message = "the case " + what;
  result.captured = output_of(worker, true);
  result.captured += "\nerror: test '";
  result.captured += test.name;
  result.captured += "' " + what + "\n";
  if (worker.sent.front()->plan == PlannedCase::Plan::Run) {
    result.exec_time = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now() - worker.started);
  }
  // Those sent after it never started: they go to another worker.
  for (std::size_t i = worker.sent.size(); i-- > 1;) resend_.push_front(worker.sent[i]);
  return result;
}

std::optional<CaseResult> Supervisor::take_answer(Worker& worker, bool& refused) {
  std::string message;
  const bool whole = read_answer(worker, message);
  std::string_view bytes = message;
  std::uint64_t kind = 0;
  CaseResult result;
  std::uint64_t output_end = 0;
  if (whole && decode_number(bytes, kind) && kind == worker_protocol::kThreadRefused) {
    decode_text(bytes, spawn_error_);
    refused = true;
    return std::nullopt;
  }
  if (!whole || kind != worker_protocol::kResult || !decode_result(bytes, result) ||
      !decode_number(bytes, output_end)) {
    // The worker is gone (or beyond understanding): its running case ended it.
    platform::ProcessEnd end = platform::wait_for_worker(worker.process);
    if (worker.sent.empty()) {
      retire(worker, false);
      return std::nullopt;
    }
    CaseResult lost = lost_case(worker, "ended its process with " + platform::describe(end));
    retire(worker, false);
    return lost;
  }
  result.test = worker.sent.front()->test;
  worker.sent.pop_front();
  if (worker.output >= 0) {
    const std::uint64_t start = worker_protocol::next_output_start(worker.output_end);
    platform::read_output_file(worker.output, start, output_end, result.captured);
    worker.output_end = output_end;
  }
  return result;
}

std::chrono::steady_clock::time_point Supervisor::next_deadline(std::size_t workers) const {
  auto deadline = kNever;
  for (const Worker& worker : workers_) {
    if (worker.sent.empty()) continue;
    if (settings_.timeout) deadline = std::min(deadline, worker.started + *settings_.timeout);
    if (workers >= 2 && !worker.noticed) {
      deadline = std::min(deadline, worker.started + settings_.schedule.slow_notice_after);
    }
  }
  return deadline;
}

std::optional<CaseResult> Supervisor::attend_to_long_cases(ScheduleObserver& observer,
                                                           std::size_t workers) {
  auto now = std::chrono::steady_clock::now();
  auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(settings_.schedule.slow_notice_after);
  for (Worker& worker : workers_) {
    if (worker.sent.empty()) continue;
    if (settings_.timeout && now - worker.started >= *settings_.timeout) {
      CaseResult lost = lost_case(
          worker, "ran longer than the time limit of " + std::to_string(settings_.timeout->count()) +
                      " s (HARNESS_TIMEOUT) and its process was stopped");
      retire(worker, true);
      return lost;
    }
    if (workers >= 2 && !worker.noticed && now - worker.started >= settings_.schedule.slow_notice_after) {
      worker.noticed = true;
      observer.still_running(*worker.sent.front()->test, static_cast<unsigned>(seconds.count()));
      quiet_at_ = std::min(quiet_at_, now + settings_.schedule.quiet_after);
    }
  }
  return std::nullopt;
}

// Reported as the in-process scheduler reports them: failed, with their
// output so far and the reason as a note after it.
ScheduleEnd Supervisor::cut_off(ScheduleObserver& observer, const char* reason) {
  const std::string message = std::string(reason) + " while the case ran";
  std::vector<CaseResult> results;
  for (Worker& worker : workers_) {
    if (worker.sent.empty()) continue;
    platform::stop_worker(worker.process);  // first, so that its output is final
    CaseResult result;
    result.test = worker.sent.front()->test;
    result.outcome = Outcome::Failed;
    result.message = message;
    result.note = message;
    result.captured = output_of(worker, true);
    result.exec_time = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now() - worker.started);
    results.push_back(std::move(result));
    retire(worker, true);
  }
  for (CaseResult& result : results) {
    if (!observer.finished(std::move(result))) return ScheduleEnd::StoppedByObserver;
  }
  return ScheduleEnd::Interrupted;
}

const char* Supervisor::interruption() const {
  return settings_.schedule.interruption != nullptr ? settings_.schedule.interruption() : nullptr;
}

ScheduleEnd Supervisor::run(const std::vector<PlannedCase>& plan, std::size_t workers,
                            ScheduleObserver& observer) {
  gated_ = observer.shows_start() && !worker_settings_.capture;
  depth_ = 1;
  if (workers_.size() < workers) workers_.resize(workers);
  resend_.clear();
  std::size_t next = 0;
  for (;;) {
    // Start cases while workers are free: those sent again first, then the plan.
    if (const char* reason = interruption()) return cut_off(observer, reason);
    for (;;) {
      const PlannedCase* planned = !resend_.empty()        ? resend_.front()
                                   : next < plan.size()    ? &plan[next]
                                                           : nullptr;
      if (planned == nullptr) break;
      Worker* free = nullptr;
      for (std::size_t i = 0; i < workers && free == nullptr; ++i) {
        if (workers_[i].sent.size() < depth_) free = &workers_[i];
      }
      if (free == nullptr) break;
      if (!resend_.empty()) {
        resend_.pop_front();
      } else {
        ++next;
      }
      if (planned->plan == PlannedCase::Plan::ReportIgnored) {
        observer.started(*planned->test);
        if (!observer.finished(ignored_result(*planned->test))) return ScheduleEnd::StoppedByObserver;
        continue;
      }
      if (!send(*free, *planned, observer)) return ScheduleEnd::SpawnFailed;
    }

    polled_.clear();
    polled_workers_.clear();
    for (std::size_t i = 0; i < workers_.size(); ++i) {
      if (workers_[i].sent.empty()) continue;
      polled_.push_back(workers_[i].process.from_worker);
      polled_workers_.push_back(i);
    }
    if (polled_.empty()) return ScheduleEnd::Completed;

    // Every wait follows an event that the observer may hold back.
    if (quiet_at_ == kNever) {
      quiet_at_ = std::chrono::steady_clock::now() + settings_.schedule.quiet_after;
    }
    auto deadline = std::min(next_deadline(workers), quiet_at_);
    // A signal cuts the wait short; looking now and then covers one that
    // came just before it began.
    if (settings_.schedule.interruption != nullptr) {
      deadline = std::min(deadline, std::chrono::steady_clock::now() + settings_.schedule.interruption_poll);
    }
    if (!platform::wait_readable(polled_, deadline, ready_)) {
      spawn_error_ = "failed to wait for the worker processes";
      return ScheduleEnd::SpawnFailed;
    }
    if (ready_.empty()) {
      if (std::chrono::steady_clock::now() >= quiet_at_) {
        quiet_at_ = kNever;
        observer.quiet();
      }
      if (std::optional<CaseResult> lost = attend_to_long_cases(observer, workers)) {
        if (std::optional<ScheduleEnd> end = report(std::move(*lost), observer)) return *end;
      }
      continue;
    }
    for (std::size_t position : ready_) {
      Worker& worker = workers_[polled_workers_[position]];
      bool refused = false;
      std::optional<CaseResult> result = take_answer(worker, refused);
      if (refused) return ScheduleEnd::SpawnFailed;
      if (result) {
        if (std::optional<ScheduleEnd> end = report(std::move(*result), observer)) return *end;
      }
      // The next case sent ahead to this worker runs now.
      if (!worker.sent.empty() && !gated_) begin(worker, observer);
    }
    if (const char* reason = interruption()) return cut_off(observer, reason);
  }
}

std::optional<ScheduleEnd> Supervisor::report(CaseResult result, ScheduleObserver& observer) {
  quiet_at_ = kNever;
  const bool failed = is_failure(result.outcome);
  std::optional<ScheduleEnd> end;
  if (!observer.finished(std::move(result))) {
    end = ScheduleEnd::StoppedByObserver;
  } else if (failed && settings_.schedule.fail_fast) {
    end = ScheduleEnd::StoppedAtFailure;
  }
  // The run is over: the cases still running would only hold it up (one may
  // hang), and nobody will hear of them.
  if (end) {
    for (Worker& worker : workers_) {
      if (!worker.sent.empty()) retire(worker, true);
    }
  }
  return end;
}

}  // namespace harness
