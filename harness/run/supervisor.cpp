// The coordinating loop over worker processes: start them, read and report
// what they answer, replace the workers that died.
#include "harness/run/supervisor.hpp"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include "harness/platform/interruption.hpp"
#include "harness/run/setups.hpp"

namespace zarn::harness {

namespace {

void serve(void* raw, int requests, int answers) {
  platform::leave_interruptions_to_coordinator();
  serve_cases(*static_cast<const WorkerSettings*>(raw), requests, answers);
  // The worker is done with cases: the tear-downs of what was set up in it.
  tear_down(std::cerr);
}

// Room for many answers at once: a pipe holds 64 KiB.
constexpr std::size_t kReadSize = 64 * 1024;

// How long answers gather between two looks while cases are left to claim.
// Waking for each answer costs the coordinator, and the worker it displaces,
// a switch of process per case, more than a trivial case costs itself; a
// worker never waits for the coordinator, so gathering delays nothing but
// the report, by a moment nobody sees.
constexpr auto kGatherAnswers = std::chrono::milliseconds(1);

// How long the coordinator waits at most before it looks at the board again:
// a case a worker began shows its line within this, answer or not.
constexpr auto kLookAgain = std::chrono::milliseconds(100);

// How long a worker whose answers ended has to end by itself before it is
// ended: a worker that ends closes its pipe a moment before the system
// reports it ended.
constexpr auto kEndingGrace = std::chrono::seconds(2);

}  // namespace

Supervisor::Supervisor(SupervisorSettings settings) : settings_(std::move(settings)) {
  worker_settings_.case_settings = settings_.schedule.case_settings;
  worker_settings_.capture = settings_.schedule.case_settings.capture;
  worker_settings_.stack_size = settings_.schedule.stack_size;
  worker_settings_.fail_fast = settings_.schedule.fail_fast;
}

Supervisor::~Supervisor() {
  // After a stop: no worker takes another case, and those still running one
  // are ended with it.
  board_.stop();
  for (Worker& worker : workers_) retire(worker, true);
}

Result<void> Supervisor::start_workers(std::size_t count) {
  std::vector<Worker*> started;
  for (std::size_t slot = 0; slot < count; ++slot) {
    Worker& worker = workers_[slot];
    if (live(worker)) continue;
    worker = Worker();
    if (worker_settings_.capture) {
      Result<OutputFile> output = OutputFile::create();
      if (!output) return std::move(output).cause();
      worker.output = std::move(output.value());
    }
    // A worker holds only its own ends: another's death must show as the
    // end of that one's answers.
    std::vector<int> others;
    for (const Worker& other : workers_) {
      if (&other == &worker) continue;
      const platform::WorkerProcess& process = other.process.process();
      for (int descriptor : {process.to_worker, process.from_worker, other.output.descriptor()}) {
        if (descriptor >= 0) others.push_back(descriptor);
      }
    }
    // Nothing buffered here may come out twice, once from each process.
    std::cout.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    worker_settings_.slot = slot;
    worker.mark = draw_mark_();
    worker_settings_.mark = worker.mark;
    if (Result<void> started_one = platform::start_worker(worker.process.process(), worker.output.descriptor(),
                                                          others, &serve, &worker_settings_);
        !started_one) {
      return started_one;
    }
    started.push_back(&worker);
  }
  // Awaited only once all are started, so that they start side by side.
  for (Worker* worker : started) {
    if (Result<void> ready = await_ready(*worker); !ready) return ready;
  }
  return {};
}

Result<void> Supervisor::await_ready(Worker& worker) {
  // No case has run in it yet: its first bytes are its own.
  using Status = worker_protocol::Read::Status;
  worker_protocol::Read read = worker_protocol::read_answer(worker.inbox, worker.mark);
  while (read.status == Status::Partial && read_answers(worker)) {
    read = worker_protocol::read_answer(worker.inbox, worker.mark);
  }
  if (read.status == Status::Whole && read.answer.kind == worker_protocol::Kind::Ready) {
    worker.inbox.erase(0, read.length);
    return {};
  }
  retire(worker, true);
  if (read.status == Status::Whole && read.answer.kind == worker_protocol::Kind::ThreadRefused) {
    return thread_refused(read.answer.reason);
  }
  return Error{"failed to start a worker process: it ended as it started"};
}

bool Supervisor::read_answers(Worker& worker) {
  if (!read_buffer_) read_buffer_ = std::make_unique<char[]>(kReadSize);
  const long got = platform::read_some(worker.process.process().from_worker, read_buffer_.get(), kReadSize);
  if (got <= 0) {
    worker.ended = true;
    return false;
  }
  worker.inbox.append(read_buffer_.get(), static_cast<std::size_t>(got));
  return true;
}

void Supervisor::read_last_answers(Worker& worker) {
  std::vector<std::size_t> ready;
  const int descriptor = worker.process.process().from_worker;
  const auto now = std::chrono::steady_clock::now();  // as a deadline: looked at, never waited for
  while (!worker.ended && platform::wait_readable({&descriptor, 1}, now, ready) && !ready.empty()) {
    read_answers(worker);
  }
}

void Supervisor::retire(Worker& worker, bool stop) {
  if (stop) {
    worker.process.stop();
  } else {
    worker.process.wait();
  }
  worker.output = OutputFile();
  worker.inbox.clear();
  worker.begun = CaseBoard::kIdle;
  worker.noticed = false;
}

void Supervisor::begin(Worker& worker, std::int64_t position, std::chrono::steady_clock::time_point since,
                       ScheduleObserver& observer) {
  worker.begun = position;
  worker.started = since;
  worker.noticed = false;
  observer.started(*(*plan_)[static_cast<std::size_t>(position)].test);
}

Supervisor::Ending Supervisor::handle_answers(Worker& worker, ScheduleObserver& observer) {
  std::size_t at = 0;
  Ending end;
  bool garbled = false;
  using Status = worker_protocol::Read::Status;
  using Kind = worker_protocol::Kind;
  while (!end && !garbled) {
    worker_protocol::Read read = worker_protocol::read_answer(std::string_view(worker.inbox).substr(at), worker.mark);
    if (read.status == Status::Partial) break;
    if (read.status == Status::Garbled) {
      garbled = true;
      break;
    }
    at += read.length;
    if (read.status == Status::Foreign) {
      // Written by the case the worker runs, which its next result names.
      worker.case_wrote_on_pipe = true;
      continue;
    }
    worker_protocol::Answer& answer = read.answer;
    if (answer.kind == Kind::ThreadRefused) return thread_refused(answer.reason);
    const Judgement judgement = judge_answer(worker, answer);
    if (judgement == Judgement::Garbled) {
      garbled = true;
      break;
    }
    if (judgement == Judgement::Stale) {
      drop_stale_answer(worker, answer);
      continue;
    }
    const auto at_position = static_cast<std::int64_t>(answer.position);
    const TestDescriptor& test = *(*plan_)[answer.position].test;
    if (answer.kind != Kind::Starting) worker.last_answered = at_position;
    if (answer.kind == Kind::Starting) {
      begin(worker, at_position, std::chrono::steady_clock::now(), observer);
      platform::write_all(worker.process.process().to_worker, &worker_protocol::kGo, 1);
    } else if (answer.kind == Kind::Ignored) {
      observer.started(test);
      end = finish(at_position, ignored_result(test), observer);
    } else if (answer.kind == Kind::Result) {
      CaseResult result = std::move(answer.result);
      result.test = &test;
      if (worker.output.open()) {
        // Held to the file as it is: a case may have moved the worker's
        // offset anywhere.
        const std::uint64_t output_end = std::min(answer.output.end, worker.output.size());
        worker.output.read(std::min(answer.output.start, output_end), output_end, result.captured);
        board_.set_output_taken(slot_of(worker), output_end);
      }
      if (worker.case_wrote_on_pipe) {
        worker.case_wrote_on_pipe = false;
        result = lost_case_result(test, "wrote on the pipe its worker answers on", std::move(result));
      }
      // Too short to have been seen running: its line is begun now.
      if (worker.begun != at_position) begin(worker, at_position, std::chrono::steady_clock::now(), observer);
      worker.begun = CaseBoard::kIdle;
      end = finish(at_position, std::move(result), observer);
    } else {
      garbled = true;
    }
  }
  worker.inbox.erase(0, at);
  // A worker that says what no worker says speaks for a case that wrote on
  // its pipe: it is ended, and its case fails for that.
  if (garbled && !end) {
    worker.process.kill();
    worker.inbox.clear();
    end = handle_end(worker, true, "wrote on the pipe its worker answers on, and its process was stopped",
                     observer);
  }
  return end;
}

Supervisor::Judgement Supervisor::judge_answer(const Worker& worker, const worker_protocol::Answer& answer) const {
  // The worker's mark says the answer is its own; the board, which cases can
  // move back, cannot say whether it claimed the case, and the first answer
  // for a case stands.
  if (answer.position >= plan_->size()) return Judgement::Garbled;
  const auto at_position = static_cast<std::int64_t>(answer.position);
  const bool ignored = (*plan_)[answer.position].plan == PlannedCase::Plan::ReportIgnored;
  if ((answer.kind == worker_protocol::Kind::Ignored) != ignored) return Judgement::Garbled;
  // A worker claims its cases in the plan's order, one at a time, unless a
  // case moved the board's next position back under it: then it runs again
  // what was claimed before, and what it says of that is not news.
  if (reported_[answer.position] || at_position <= worker.last_answered) return Judgement::Stale;
  return Judgement::Accepted;
}

void Supervisor::drop_stale_answer(Worker& worker, const worker_protocol::Answer& answer) {
  if (answer.kind == worker_protocol::Kind::Starting) {
    // It waits for the word to go on either way.
    platform::write_all(worker.process.process().to_worker, &worker_protocol::kGo, 1);
  } else if (answer.kind == worker_protocol::Kind::Result && worker.output.open()) {
    // Its output was read by no one, and may go.
    board_.set_output_taken(slot_of(worker), std::min(answer.output.end, worker.output.size()));
  }
}
std::uint64_t Supervisor::first_unseen_claim() const {
  auto first = static_cast<std::int64_t>(claimed_high_);
  for (std::size_t slot = 0; slot < workers_.size(); ++slot) {
    const Worker& worker = workers_[slot];
    first = std::max({first, worker.begun + 1, worker.last_answered + 1, board_.running(slot).position + 1});
  }
  return static_cast<std::uint64_t>(first);
}

bool Supervisor::claimed_by_another(const Worker& worker, std::int64_t position) const {
  for (const Worker& other : workers_) {
    if (&other == &worker || !live(other)) continue;
    if (other.begun == position || board_.running(slot_of(other)).position == position) return true;
  }
  return false;
}

Supervisor::Ending Supervisor::handle_end(Worker& worker, bool stopped, const std::string& what,
                                          ScheduleObserver& observer) {
  bool ended_by_itself = true;
  platform::ProcessEnd end =
      stopped ? platform::ProcessEnd{}
              : worker.process.settle(kEndingGrace, ended_by_itself);
  // What it answered before it ended is reported first: its last answer may
  // be the case its slot still names.
  read_last_answers(worker);
  if (Ending ended = handle_answers(worker, observer)) {
    retire(worker, true);
    return ended;
  }
  const CaseBoard::Running running = board_.running(slot_of(worker));
  const bool lost_channel = board_.take_lost_channel(slot_of(worker));
  std::optional<CaseResult> lost;
  if (running.position > worker.last_answered && !reported_[static_cast<std::size_t>(running.position)] &&
      !claimed_by_another(worker, running.position)) {
    std::string how = what;
    if (lost_channel) {
      how = "closed or replaced the descriptors its worker answers on";
    } else if (!ended_by_itself) {
      how = "closed the pipe its worker answers on, and its process was stopped";
    } else if (!stopped) {
      how = "ended its process with " + platform::describe(end);
    }
    // Its line is begun before it ends, as any case's.
    if (worker.begun != running.position) begin(worker, running.position, running.since, observer);
    lost = lost_case(worker, running.position, how);
  }
  retire(worker, true);
  if (lost) return finish(running.position, std::move(*lost), observer);
  return std::nullopt;
}

std::optional<ScheduleEnd> Supervisor::finish(std::int64_t position, CaseResult result, ScheduleObserver& observer) {
  const auto index = static_cast<std::size_t>(position);
  if (reported_[index]) return std::nullopt;
  reported_[index] = true;
  --unreported_;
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
    board_.stop();
    for (Worker& worker : workers_) {
      if (live(worker)) retire(worker, true);
    }
  }
  return end;
}

std::string Supervisor::output_of(const Worker& worker) const {
  std::string text;
  if (!worker.output.open()) return text;
  const std::uint64_t size = worker.output.size();
  worker.output.read(std::min(board_.output_start(slot_of(worker)), size), size, text);
  return text;
}

std::optional<ScheduleEnd> Supervisor::fail_unreported(ScheduleObserver& observer) {
  for (std::size_t position = 0; position < plan_->size(); ++position) {
    if (reported_[position]) continue;
    const PlannedCase& planned = (*plan_)[position];
    observer.started(*planned.test);
    CaseResult result = planned.plan == PlannedCase::Plan::ReportIgnored ? ignored_result(*planned.test)
                                                                          : unanswered_case_result(*planned.test);
    if (std::optional<ScheduleEnd> end = finish(static_cast<std::int64_t>(position), std::move(result), observer)) {
      return end;
    }
  }
  return std::nullopt;
}

CaseResult Supervisor::lost_case(Worker& worker, std::int64_t position, const std::string& what) {
  const PlannedCase& planned = (*plan_)[static_cast<std::size_t>(position)];
  CaseResult so_far;
  so_far.captured = output_of(worker);
  if (planned.plan == PlannedCase::Plan::Run) {
    so_far.exec_time = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now() - worker.started);
  }
  return lost_case_result(*planned.test, what, std::move(so_far));
}

Supervisor::Ending Supervisor::attend_to_long_cases(ScheduleObserver& observer, std::size_t workers) {
  const auto now = std::chrono::steady_clock::now();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(settings_.schedule.slow_notice_after);
  for (Worker& worker : workers_) {
    if (!live(worker) || worker.begun < 0) continue;
    if (settings_.timeout && now - worker.started >= *settings_.timeout) {
      worker.process.kill();
      return handle_end(worker, true,
                        "ran longer than the time limit of " + std::to_string(settings_.timeout->count()) +
                            " s (HARNESS_TIMEOUT) and its process was stopped",
                        observer);
    }
    if (workers >= 2 && !worker.noticed && now - worker.started >= settings_.schedule.slow_notice_after) {
      worker.noticed = true;
      observer.still_running(*(*plan_)[static_cast<std::size_t>(worker.begun)].test,
                             static_cast<unsigned>(seconds.count()));
    }
  }
  return std::nullopt;
}

// Reported as the in-process scheduler reports them: failed, with their
// output so far and the reason as a note after it. Cases that were over
// before the stop are reported as they ended.
ScheduleEnd Supervisor::cut_off(ScheduleObserver& observer, const char* reason) {
  board_.stop();
  std::vector<std::pair<std::int64_t, CaseResult>> results;
  for (Worker& worker : workers_) {
    if (!live(worker)) continue;
    worker.process.kill();  // first, so that its output is final
    read_last_answers(worker);
    if (Ending end = handle_answers(worker, observer)) {
      if (end->ok() && end->value() == ScheduleEnd::StoppedByObserver) return ScheduleEnd::StoppedByObserver;
    }
    const CaseBoard::Running running = board_.running(slot_of(worker));
    if (running.position >= 0 && !reported_[static_cast<std::size_t>(running.position)]) {
      const auto since = worker.begun == running.position ? worker.started : running.since;
      CaseResult result = cut_off_result(*(*plan_)[static_cast<std::size_t>(running.position)].test, reason,
                                         output_of(worker), std::chrono::steady_clock::now() - since);
      if (worker.begun != running.position) begin(worker, running.position, running.since, observer);
      results.emplace_back(running.position, std::move(result));
    }
    retire(worker, true);
  }
  for (auto& [position, result] : results) {
    reported_[static_cast<std::size_t>(position)] = true;
    if (!observer.finished(std::move(result))) return ScheduleEnd::StoppedByObserver;
  }
  return ScheduleEnd::Interrupted;
}

const char* Supervisor::interruption() const {
  return settings_.schedule.interruption != nullptr ? settings_.schedule.interruption() : nullptr;
}

Result<ScheduleEnd> Supervisor::run(const std::vector<PlannedCase>& plan, std::size_t workers,
                                    ScheduleObserver& observer) {
  if (plan.empty()) return ScheduleEnd::Completed;
  const bool gated = cases_wait_for_start(observer, settings_.schedule.case_settings);
  plan_ = &plan;
  reported_.assign(plan.size(), false);
  claimed_high_ = 0;
  unreported_ = plan.size();
  const std::size_t count = std::min(workers, plan.size());
  // A run starts when every worker of the one before has ended.
  workers_.clear();
  workers_.resize(count);
  seen_.assign(count, CaseBoard::Running{});
  if (Result<void> opened = board_.open(plan.size(), count); !opened) return std::move(opened).cause();
  worker_settings_.plan = &plan;
  worker_settings_.board = &board_;
  worker_settings_.gated = gated;
  if (Result<void> started = start_workers(count); !started) return std::move(started).cause();

  for (;;) {
    if (const char* reason = interruption()) return cut_off(observer, reason);
    // What came with a worker's first answer.
    for (Worker& worker : workers_) {
      if (!worker.inbox.empty()) {
        if (Ending end = handle_answers(worker, observer)) return std::move(*end);
      }
    }
    if (unreported_ == 0) {
      // Every case is over: the workers end by themselves.
      for (Worker& worker : workers_) retire(worker, false);
      return ScheduleEnd::Completed;
    }
    // A case may have moved the next position on beyond the plan: it goes
    // back to the first case nobody was seen to claim, so that the cases
    // after it still run.
    board_.lower_overrun(first_unseen_claim());
    // A case may have moved the next position back: the cases before the
    // highest seen are claimed, whatever the board says now.
    claimed_high_ = std::max(claimed_high_, board_.claimed());
    board_.raise_claimed(claimed_high_);
    // The coordinator leaves this loop when it stops the run, and workers stop
    // the board themselves only to fail fast: any other stop was written by a
    // case, and the cases after it still run.
    if (board_.stopped() && !settings_.schedule.fail_fast) board_.resume();
    // Cases are left for a worker that died: a fresh one takes its place.
    if (!board_.stopped() && board_.claimed() < plan.size() &&
        std::any_of(workers_.begin(), workers_.end(), [&](const Worker& worker) { return !live(worker); })) {
      if (Result<void> started = start_workers(count); !started) return std::move(started).cause();
      continue;
    }

    // What each worker runs, seen before its answers are read: the answer
    // for a case before it is then among them.
    polled_.clear();
    polled_workers_.clear();
    polled_watches_.clear();
    for (std::size_t i = 0; i < workers_.size(); ++i) {
      if (!live(workers_[i])) continue;
      seen_[i] = board_.running(i);
      polled_.push_back(workers_[i].process.process().from_worker);
      polled_workers_.push_back(i);
      polled_watches_.push_back(false);
      // A worker's end is learnt from the system: a process its case forked
      // may hold its pipe open long after.
      if (workers_[i].process.process().watch >= 0) {
        polled_.push_back(workers_[i].process.process().watch);
        polled_workers_.push_back(i);
        polled_watches_.push_back(true);
      }
    }
    if (polled_.empty()) {
      // Every worker has ended and none will claim again: a case the plan
      // holds that nobody reported never ran to an end, and fails.
      if (std::optional<ScheduleEnd> end = fail_unreported(observer)) return *end;
      return ScheduleEnd::Completed;
    }

    // A worker may begin a case at any time, which is looked at when the
    // wait ends.
    const auto now = std::chrono::steady_clock::now();
    auto deadline = now + kLookAgain;
    for (const Worker& worker : workers_) {
      if (!live(worker) || worker.begun < 0) continue;
      if (settings_.timeout) deadline = std::min(deadline, worker.started + *settings_.timeout);
      if (workers >= 2 && !worker.noticed) {
        deadline = std::min(deadline, worker.started + settings_.schedule.slow_notice_after);
      }
    }
    // A signal cuts the wait short; looking now and then covers one that
    // came just before it began.
    if (settings_.schedule.interruption != nullptr) {
      deadline = std::min(deadline, now + settings_.schedule.interruption_poll);
    }
    observer.quiet();
    if (!platform::wait_readable(polled_, deadline, ready_)) {
      return Error{"failed to wait for the worker processes"};
    }
    for (std::size_t position : ready_) {
      Worker& worker = workers_[polled_workers_[position]];
      if (!live(worker)) continue;  // ended on its other descriptor
      if (polled_watches_[position] || !read_answers(worker)) {
        if (Ending end = handle_end(worker, false, "", observer)) return std::move(*end);
        continue;
      }
      if (Ending end = handle_answers(worker, observer)) return std::move(*end);
    }
    for (Worker& worker : workers_) {
      if (live(worker) && worker.process.process().watch < 0 && worker.process.has_ended()) {
        if (Ending end = handle_end(worker, false, "", observer)) return std::move(*end);
      }
    }
    if (!ready_.empty() && !gated && board_.claimed() < plan.size()) {
      std::this_thread::sleep_for(kGatherAnswers);
    }
    // Cases seen running that nothing has reported yet begin their lines
    // (gated ones were begun when they asked).
    for (std::size_t i : polled_workers_) {
      Worker& worker = workers_[i];
      const std::int64_t position = seen_[i].position;
      // A part of an answer waiting for the rest may be the case before.
      if (gated || !live(worker) || !worker.inbox.empty() || position <= worker.last_answered ||
          worker.begun == position || reported_[static_cast<std::size_t>(position)] ||
          claimed_by_another(worker, position)) {
        continue;
      }
      begin(worker, position, seen_[i].since, observer);
    }
    if (Ending end = attend_to_long_cases(observer, workers)) return std::move(*end);
  }
}

}  // namespace zarn::harness
