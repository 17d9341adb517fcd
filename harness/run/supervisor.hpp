// Cases in worker processes: the calling process coordinates and reports
// while cases run in workers, each one case at a time, so that a case which
// ends its process (a fatal signal, exit, a stack overflow) or hangs past the
// time limit fails alone: its worker is replaced and the run goes on. The
// scheduling core (schedule_core.hpp) walks the plan and reports; this engine
// starts the workers, reads what they answer, watches the board they claim
// cases from, and replaces the workers that died.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "harness/run/case_board.hpp"
#include "harness/run/schedule.hpp"
#include "harness/run/schedule_core.hpp"
#include "harness/run/worker.hpp"
#include "harness/run/worker_link.hpp"
#include "harness/run/worker_protocol.hpp"

namespace zarn::harness {

class Supervisor : private CaseEngine {
 public:
  explicit Supervisor(ScheduleSettings settings);
  // Stops every worker still running a case (its outcome is dropped) and
  // waits for the others to end.
  ~Supervisor() override;
  Supervisor(const Supervisor&) = delete;
  Supervisor& operator=(const Supervisor&) = delete;

  // As Scheduler::run; fails too when the system refuses a worker process.
  // Workers are started when the run begins, and again when one dies while
  // cases are left, so call it while the process runs no other thread.
  Result<ScheduleEnd> run(const std::vector<PlannedCase>& plan, std::size_t workers,
                          ScheduleObserver& observer);

 private:
  struct Worker {
    WorkerHandle process;
    OutputFile output;  // while capturing
    std::string inbox;  // bytes of its answers read and not yet handled
    bool ended = false;  // its answers reached their end
    // The last case it answered for: it claims in the plan's order.
    std::int64_t last_answered = CaseBoard::kIdle;
    std::uint64_t mark = 0;  // begins each of its messages
    // Bytes it did not write came on its pipe: its next result's case wrote them.
    bool case_wrote_on_pipe = false;
  };

  // As a way of running cases for the core.
  Result<void> open(ScheduleCore& core) override;
  Ending start_cases(ScheduleCore& core) override;
  Ending wait(ScheduleCore& core, std::chrono::steady_clock::time_point deadline) override;
  std::chrono::steady_clock::time_point look_again() const override;
  bool can_stop_cases() const override { return true; }
  Ending stop_case(ScheduleCore& core, std::size_t slot, const std::string& what) override;
  Ending halt(ScheduleCore& core) override;
  std::string output_so_far(std::size_t slot) override;
  void abandon(ScheduleCore& core) override;
  void close(ScheduleCore& core) override;

  Result<void> start_workers(std::size_t count);
  Result<void> await_ready(Worker& worker);
  void retire(Worker& worker, bool stop);
  bool read_answers(Worker& worker);
  // Reads what a worker that ended or was stopped answered before, as far as
  // its pipe holds it now.
  void read_last_answers(Worker& worker);
  Ending handle_answers(Worker& worker, ScheduleCore& core);
  // What an answer from `worker` is: news, a repeat of what is known (a
  // case moved the board back), or what no worker says.
  enum class Judgement : unsigned char { Accepted, Stale, Garbled };
  Judgement judge_answer(const ScheduleCore& core, const Worker& worker, const worker_protocol::Answer& answer) const;
  void drop_stale_answer(Worker& worker, const worker_protocol::Answer& answer);
  bool claimed_by_another(const ScheduleCore& core, const Worker& worker, std::int64_t position) const;
  // The first position of the plan that no worker was seen to claim.
  std::uint64_t first_unseen_claim(const ScheduleCore& core) const;
  Ending handle_end(Worker& worker, bool stopped, const std::string& what, ScheduleCore& core);
  // Begins the line of the case the worker's slot names, unless its line is
  // begun already.
  void begin_if_new(ScheduleCore& core, const Worker& worker, std::int64_t position,
                    std::chrono::steady_clock::time_point since);
  CaseResult lost_case(const ScheduleCore& core, Worker& worker, std::int64_t position, const std::string& what);
  // What the case its worker runs (or ran when it ended) printed so far.
  std::string output_of(const Worker& worker) const;
  std::size_t slot_of(const Worker& worker) const {
    return static_cast<std::size_t>(&worker - workers_.data());
  }
  bool live(const Worker& worker) const { return worker.process.live(); }
  // The position the core has begun in a worker's slot, or kIdle.
  static std::int64_t begun(const ScheduleCore& core, std::size_t slot);

  ScheduleSettings settings_;
  ScheduleCore* core_ = nullptr;  // of the run going on
  WorkerSettings worker_settings_;
  CaseBoard board_;
  std::vector<Worker> workers_;
  std::vector<int> polled_;
  std::vector<std::size_t> polled_workers_;
  std::vector<bool> polled_watches_;  // the worker's end, not its answers
  std::uint64_t claimed_high_ = 0;
  // Marks for workers' messages: drawn at random, so that no case prints one
  // by chance.
  std::mt19937_64 draw_mark_{std::random_device{}()};
  std::vector<std::size_t> ready_;
  std::vector<CaseBoard::Running> seen_;
  std::unique_ptr<char[]> read_buffer_;  // what one read of answers takes in
};

}  // namespace zarn::harness
