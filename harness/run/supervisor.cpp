// Cases in worker processes: start the workers, read what they answer and
// tell the core, replace the workers that died.
#include "harness/run/supervisor.hpp"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include "harness/run/worker_handover.hpp"

namespace zarn::harness {

namespace {

void serve(void* raw, int requests, int answers) {
  run_worker(*static_cast<const WorkerSettings*>(raw), requests, answers);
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

Supervisor::Supervisor(ScheduleSettings settings) : settings_(std::move(settings)) {
  worker_settings_.case_settings = settings_.case_settings;
  worker_settings_.capture = settings_.case_settings.capture;
  worker_settings_.stack_size = settings_.stack_size;
  worker_settings_.fail_fast = settings_.fail_fast;
}

Supervisor::~Supervisor() {
  // After a stop: no worker takes another case, and those still running one
  // are ended with it.
  board_.stop();
  for (Worker& worker : workers_) retire(worker, true);
}

Result<ScheduleEnd> Supervisor::run(const std::vector<PlannedCase>& plan, std::size_t workers,
                                    ScheduleObserver& observer) {
  ScheduleCore core(settings_, observer, *this, plan, workers);
  core_ = &core;
  Result<ScheduleEnd> ran = core.run();
  core_ = nullptr;
  return ran;
}

Result<void> Supervisor::open(ScheduleCore& core) {
  const std::vector<PlannedCase>& plan = core.plan();
  claimed_high_ = 0;
  const std::size_t count = std::min(core.slots(), plan.size());
  // A run starts when every worker of the one before has ended.
  workers_.clear();
  workers_.resize(count);
  seen_.assign(count, CaseBoard::Running{});
  if (Result<void> opened = board_.open(plan.size(), count); !opened) return opened;
  worker_settings_.plan = &plan;
  worker_settings_.board = &board_;
  worker_settings_.gated = core.gated();
  return start_workers(count);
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
    // A worker that is a fork finds all of it in place.
    const std::string handover =
        platform::workers_start_afresh() ? encode_handover(worker_settings_, board_) : std::string();
    if (Result<void> started_one = platform::start_worker(worker.process.process(), worker.output.descriptor(),
                                                          others, &serve, &worker_settings_, handover);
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
  // Whatever its slot ran is over; a case begun there and not reported is
  // reported by whoever learnt how it ended.
  if (core_ != nullptr) core_->vacate(slot_of(worker));
}

std::int64_t Supervisor::begun(const ScheduleCore& core, std::size_t slot) {
  const std::optional<std::size_t> position = core.running(slot).position;
  return position ? static_cast<std::int64_t>(*position) : CaseBoard::kIdle;
}

void Supervisor::begin_if_new(ScheduleCore& core, const Worker& worker, std::int64_t position,
                              std::chrono::steady_clock::time_point since) {
  if (begun(core, slot_of(worker)) == position) return;
  core.begin(slot_of(worker), static_cast<std::size_t>(position), since);
}

Ending Supervisor::handle_answers(Worker& worker, ScheduleCore& core) {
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
    if (answer.kind == Kind::ThreadRefused) return Result<ScheduleEnd>(thread_refused(answer.reason));
    const Judgement judgement = judge_answer(core, worker, answer);
    if (judgement == Judgement::Garbled) {
      garbled = true;
      break;
    }
    if (judgement == Judgement::Stale) {
      drop_stale_answer(worker, answer);
      continue;
    }
    const auto at_position = static_cast<std::int64_t>(answer.position);
    const auto position = static_cast<std::size_t>(answer.position);
    const TestDescriptor& test = *core.plan()[position].test;
    if (answer.kind != Kind::Starting) worker.last_answered = at_position;
    if (answer.kind == Kind::Starting) {
      core.begin(slot_of(worker), position, std::chrono::steady_clock::now());
      platform::write_all(worker.process.process().to_worker, &worker_protocol::kGo, 1);
    } else if (answer.kind == Kind::Ignored) {
      end = core.report_ignored(position);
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
      begin_if_new(core, worker, at_position, std::chrono::steady_clock::now());
      end = core.finish(slot_of(worker), position, std::move(result));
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
    end = handle_end(worker, true, "wrote on the pipe its worker answers on, and its process was stopped", core);
  }
  return end;
}

Supervisor::Judgement Supervisor::judge_answer(const ScheduleCore& core, const Worker& worker,
                                              const worker_protocol::Answer& answer) const {
  // The worker's mark says the answer is its own; the board, which cases can
  // move back, cannot say whether it claimed the case, and the first answer
  // for a case stands.
  if (answer.position >= core.plan().size()) return Judgement::Garbled;
  const auto at_position = static_cast<std::int64_t>(answer.position);
  const bool ignored = core.plan()[answer.position].plan == PlannedCase::Plan::ReportIgnored;
  if ((answer.kind == worker_protocol::Kind::Ignored) != ignored) return Judgement::Garbled;
  // A worker claims its cases in the plan's order, one at a time, unless a
  // case moved the board's next position back under it: then it runs again
  // what was claimed before, and what it says of that is not news.
  if (core.reported(answer.position) || at_position <= worker.last_answered) return Judgement::Stale;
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
std::uint64_t Supervisor::first_unseen_claim(const ScheduleCore& core) const {
  auto first = static_cast<std::int64_t>(claimed_high_);
  for (std::size_t slot = 0; slot < workers_.size(); ++slot) {
    const Worker& worker = workers_[slot];
    first = std::max({first, begun(core, slot) + 1, worker.last_answered + 1, board_.running(slot).position + 1});
  }
  return static_cast<std::uint64_t>(first);
}

bool Supervisor::claimed_by_another(const ScheduleCore& core, const Worker& worker, std::int64_t position) const {
  for (const Worker& other : workers_) {
    if (&other == &worker || !live(other)) continue;
    if (begun(core, slot_of(other)) == position || board_.running(slot_of(other)).position == position) return true;
  }
  return false;
}

Ending Supervisor::handle_end(Worker& worker, bool stopped, const std::string& what, ScheduleCore& core) {
  bool ended_by_itself = true;
  platform::ProcessEnd end = stopped ? platform::ProcessEnd{} : worker.process.settle(kEndingGrace, ended_by_itself);
  // What it answered before it ended is reported first: its last answer may
  // be the case its slot still names.
  read_last_answers(worker);
  if (Ending ended = handle_answers(worker, core)) {
    retire(worker, true);
    return ended;
  }
  const CaseBoard::Running running = board_.running(slot_of(worker));
  const bool lost_channel = board_.take_lost_channel(slot_of(worker));
  std::optional<CaseResult> lost;
  if (running.position > worker.last_answered && !core.reported(static_cast<std::size_t>(running.position)) &&
      !claimed_by_another(core, worker, running.position)) {
    std::string how = what;
    if (lost_channel) {
      how = "closed or replaced the descriptors its worker answers on";
    } else if (!ended_by_itself) {
      how = "closed the pipe its worker answers on, and its process was stopped";
    } else if (!stopped) {
      how = "ended its process with " + platform::describe(end);
    }
    // Its line is begun before it ends, as any case's.
    begin_if_new(core, worker, running.position, running.since);
    lost = lost_case(core, worker, running.position, how);
  }
  retire(worker, true);
  if (lost) return core.finish(slot_of(worker), static_cast<std::size_t>(running.position), std::move(*lost));
  return std::nullopt;
}

std::string Supervisor::output_of(const Worker& worker) const {
  std::string text;
  if (!worker.output.open()) return text;
  const std::uint64_t size = worker.output.size();
  worker.output.read(std::min(board_.output_start(slot_of(worker)), size), size, text);
  return text;
}

CaseResult Supervisor::lost_case(const ScheduleCore& core, Worker& worker, std::int64_t position,
                                 const std::string& what) {
  const PlannedCase& planned = core.plan()[static_cast<std::size_t>(position)];
  CaseResult so_far;
  so_far.captured = output_of(worker);
  if (planned.plan == PlannedCase::Plan::Run) {
    so_far.exec_time = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now() - core.running(slot_of(worker)).since);
  }
  return lost_case_result(*planned.test, what, std::move(so_far));
}

Ending Supervisor::stop_case(ScheduleCore& core, std::size_t slot, const std::string& what) {
  Worker& worker = workers_[slot];
  worker.process.kill();
  return handle_end(worker, true, what, core);
}

void Supervisor::abandon(ScheduleCore&) {
  // The cases still running would only hold the run up (one may hang), and
  // nobody will hear of them.
  board_.stop();
  for (Worker& worker : workers_) {
    if (live(worker)) retire(worker, true);
  }
}

void Supervisor::close(ScheduleCore&) {
  // Every case is over: the workers end by themselves.
  for (Worker& worker : workers_) retire(worker, false);
}

Ending Supervisor::halt(ScheduleCore& core) {
  board_.stop();
  for (Worker& worker : workers_) {
    if (!live(worker)) continue;
    worker.process.kill();  // first, so that its output is final
    read_last_answers(worker);
    if (Ending end = handle_answers(worker, core); end && end->ok() &&
                                                   end->value() == ScheduleEnd::StoppedByObserver) {
      return end;
    }
    const CaseBoard::Running running = board_.running(slot_of(worker));
    if (running.position >= 0 && !core.reported(static_cast<std::size_t>(running.position))) {
      begin_if_new(core, worker, running.position, running.since);
    }
  }
  return std::nullopt;
}

std::string Supervisor::output_so_far(std::size_t slot) {
  return slot < workers_.size() ? output_of(workers_[slot]) : std::string();
}

std::chrono::steady_clock::time_point Supervisor::look_again() const {
  // A worker may begin a case at any time, which is looked at when the wait
  // ends.
  return std::chrono::steady_clock::now() + kLookAgain;
}

Ending Supervisor::start_cases(ScheduleCore& core) {
  const std::vector<PlannedCase>& plan = core.plan();
  // A case may have moved the next position on beyond the plan: it goes
  // back to the first case nobody was seen to claim, so that the cases
  // after it still run.
  board_.lower_overrun(first_unseen_claim(core));
  // A case may have moved the next position back: the cases before the
  // highest seen are claimed, whatever the board says now.
  claimed_high_ = std::max(claimed_high_, board_.claimed());
  board_.raise_claimed(claimed_high_);
  // The coordinator stops the board only as the run ends, and workers stop
  // it themselves only to fail fast: any other stop was written by a case,
  // and the cases after it still run.
  if (board_.stopped() && !settings_.fail_fast) board_.resume();
  // Cases are left for a worker that died: a fresh one takes its place.
  if (!board_.stopped() && board_.claimed() < plan.size() &&
      std::any_of(workers_.begin(), workers_.end(), [&](const Worker& worker) { return !live(worker); })) {
    if (Result<void> started = start_workers(workers_.size()); !started) {
      return Result<ScheduleEnd>(std::move(started).cause());
    }
  }
  // What came with a worker's first answer.
  for (Worker& worker : workers_) {
    if (!worker.inbox.empty()) {
      if (Ending end = handle_answers(worker, core)) return end;
    }
  }
  return std::nullopt;
}

Ending Supervisor::wait(ScheduleCore& core, std::chrono::steady_clock::time_point deadline) {
  // What each worker runs, seen before its answers are read: the answer
  // for a case before it is then among them.
  polled_.clear();
  polled_workers_.clear();
  polled_watches_.clear();
  for (std::size_t i = 0; i < workers_.size(); ++i) {
    if (!live(workers_[i])) continue;
    const platform::WorkerProcess& process = workers_[i].process.process();
    seen_[i] = board_.running(i);
    polled_.push_back(process.from_worker);
    polled_workers_.push_back(i);
    polled_watches_.push_back(false);
    // A worker's end is learnt from the system: a process its case forked
    // may hold its pipe open long after.
    if (process.watch >= 0) {
      polled_.push_back(process.watch);
      polled_workers_.push_back(i);
      polled_watches_.push_back(true);
    }
  }
  // Every worker has ended and none will claim again: a case the plan holds
  // that nobody reported never ran to an end, and fails.
  if (polled_.empty()) return core.finish_unanswered();

  core.quiet();
  if (!platform::wait_readable(polled_, deadline, ready_)) {
    return Result<ScheduleEnd>(Error{"failed to wait for the worker processes"});
  }
  for (std::size_t position : ready_) {
    Worker& worker = workers_[polled_workers_[position]];
    if (!live(worker)) continue;  // ended on its other descriptor
    if (polled_watches_[position] || !read_answers(worker)) {
      if (Ending end = handle_end(worker, false, "", core)) return end;
      continue;
    }
    if (Ending end = handle_answers(worker, core)) return end;
  }
  for (Worker& worker : workers_) {
    if (live(worker) && worker.process.process().watch < 0 && worker.process.has_ended()) {
      if (Ending end = handle_end(worker, false, "", core)) return end;
    }
  }
  if (!ready_.empty() && !core.gated() && board_.claimed() < core.plan().size()) {
    std::this_thread::sleep_for(kGatherAnswers);
  }
  // Cases seen running that nothing has reported yet begin their lines
  // (gated ones were begun when they asked).
  for (std::size_t i : polled_workers_) {
    Worker& worker = workers_[i];
    const std::int64_t position = seen_[i].position;
    // A part of an answer waiting for the rest may be the case before.
    if (core.gated() || !live(worker) || !worker.inbox.empty() || position <= worker.last_answered ||
        begun(core, i) == position || core.reported(static_cast<std::size_t>(position)) ||
        claimed_by_another(core, worker, position)) {
      continue;
    }
    core.begin(i, static_cast<std::size_t>(position), seen_[i].since);
  }
  return std::nullopt;
}

}  // namespace zarn::harness
