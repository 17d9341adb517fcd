// Scheduling in worker processes: the calling process coordinates and reports
// while cases run in workers, each one case at a time, so that a case which
// ends its process (a fatal signal, exit, a stack overflow) or hangs past the
// time limit fails alone: its worker is replaced and the run goes on. The
// events the observer receives, and their order, are those of the in-process
// Scheduler.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "harness/platform/worker_process.hpp"
#include "harness/run/scheduler.hpp"
#include "harness/run/worker.hpp"

namespace harness {

struct SupervisorSettings {
  ScheduleSettings schedule;
  // A case running this long has its worker stopped and fails; none: no limit.
  std::optional<std::chrono::seconds> timeout;
};

class Supervisor {
 public:
  explicit Supervisor(SupervisorSettings settings);
  // Stops every worker still running (cases left running by a stop are cut
  // off; their outcomes are dropped).
  ~Supervisor();
  Supervisor(const Supervisor&) = delete;
  Supervisor& operator=(const Supervisor&) = delete;

  // As Scheduler::run. Workers are started the first time they are needed,
  // so call it first while the process runs no other thread.
  ScheduleEnd run(const std::vector<PlannedCase>& plan, std::size_t workers,
                  ScheduleObserver& observer);

  // Why the system refused a worker or a thread, after ScheduleEnd::SpawnFailed.
  const std::string& spawn_error() const { return spawn_error_; }


 private:
  struct Worker {
    platform::WorkerProcess process;
    int output = -1;  // the worker's output file, while capturing
    std::uint64_t output_end = 0;  // where the last answered case's output ended
    // Cases sent and not yet answered, in the order sent; the first runs.
    std::deque<const PlannedCase*> sent;
    std::chrono::steady_clock::time_point started;  // of the first sent case
    bool noticed = false;  // the running case was reported as still running
  };

  bool start_worker(Worker& worker);
  bool read_answer(Worker& worker, std::string& message);
  void retire(Worker& worker, bool stop);
  bool send(Worker& worker, const PlannedCase& planned, ScheduleObserver& observer);
  void begin(Worker& worker, ScheduleObserver& observer);
  std::optional<CaseResult> take_answer(Worker& worker, bool& refused);
  std::optional<ScheduleEnd> report(CaseResult result, ScheduleObserver& observer);
  CaseResult lost_case(Worker& worker, const std::string& what);
  std::string output_of(const Worker& worker, bool to_end) const;
  std::chrono::steady_clock::time_point next_deadline(std::size_t workers) const;
  std::optional<CaseResult> attend_to_long_cases(ScheduleObserver& observer, std::size_t workers);
  ScheduleEnd cut_off(ScheduleObserver& observer, const char* reason);
  const char* interruption() const;

  SupervisorSettings settings_;
  WorkerSettings worker_settings_;
  std::size_t depth_ = 1;  // cases sent to a worker ahead of its answers
  bool gated_ = false;     // a case is sent only once reported as started
  std::string spawn_error_;
  std::vector<Worker> workers_;
  // Cases sent to a worker that died before starting them: sent again first.
  std::deque<const PlannedCase*> resend_;
  std::vector<int> polled_;
  std::vector<std::size_t> polled_workers_;
  std::vector<std::size_t> ready_;
  std::chrono::steady_clock::time_point quiet_at_ = std::chrono::steady_clock::time_point::max();
};

}  // namespace harness
