// Worker processes: starting one that runs a given function, the pipes the
// coordinator talks to it through, waiting on several of them at once, and
// how one ended. Everything here depends on the operating system.
//
// Where the system forks (POSIX), a worker is a copy of the coordinator and
// finds everything where the coordinator left it. Where it does not
// (Windows), a worker is the test program started again, with the same
// command line and environment and a private setting that tells it what it
// is; the coordinator hands it the rest (`handover`), and the harness's
// start-up asks `started_as_worker` before anything else.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "harness/result.hpp"

namespace zarn::harness::platform {

// A started worker as its coordinator sees it. Descriptors are -1 when closed.
struct WorkerProcess {
  int pid = -1;
  int to_worker = -1;    // the coordinator writes requests here
  int from_worker = -1;  // and reads answers here; end of file once the worker is gone
  // Readable once the worker has ended, whoever still holds its pipes (a
  // process its case forked); -1 where the system offers no such thing:
  // `worker_has_ended` tells then.
  int watch = -1;
};

// What runs in the new process: it reads requests from `requests` and answers
// on `answers`. The process ends with status 0 when it returns.
using WorkerBody = void (*)(void* argument, int requests, int answers);

// Starts a worker: a copy of this process that runs `body(argument, ...)` and
// nothing else, in a process group of its own (everything its cases start is
// ended with it), ended by the system when this process ends. In the copy,
// every descriptor of `close_in_child` is closed first, and every other one
// this process keeps to itself (close-on-exec: its report files); when
// `output` is not -1 the standard output and error are that descriptor from
// then on. The worker's own pipe ends sit at high numbers, away from the
// descriptors a case plays with, and are closed when it (or anything it
// starts) runs another program. Call only while the process runs no other
// thread. On refusal leaves `worker` empty and says why.
//
// Where workers start afresh, `body` and `argument` are not used: the new
// process inherits its pipe ends, its output file (as its standard output
// and error) and the shared memory (shared_memory.hpp), nothing else, and
// runs in a job of its own that ends with it, whatever its cases started;
// it reads `handover` first (see `started_as_worker`).
Result<void> start_worker(WorkerProcess& worker, int output, std::span<const int> close_in_child,
                          WorkerBody body, void* argument, std::string_view handover);

// Whether start_worker starts the program again rather than forking: only
// then does it need a handover.
bool workers_start_afresh();

// In a worker started afresh: its pipes and what its coordinator handed over.
struct StartedWorker {
  int requests = -1;
  int answers = -1;
  std::string handover;
};

// Called first in the harness's start-up. In a process that start_worker
// started afresh, takes the private setting out of the environment (programs
// its cases run never see it), makes a crash of any thread end the process
// at once with the crash's code as its status, and returns the pipes and the
// handover; the caller serves cases and ends the process. Elsewhere returns
// nothing and changes nothing. When the setting is there but the handover
// cannot be read, the process ends (status 1).
std::optional<StartedWorker> started_as_worker();

// How a process ended: by a signal, or with an exit status.
struct ProcessEnd {
  bool by_signal = false;
  int number = 0;  // the signal's number or the exit status
};

// Ending a worker ends every process of its group too.

// Ends the worker at once (if it still runs), waits for it, closes the pipes.
ProcessEnd stop_worker(WorkerProcess& worker);

// Closes the pipes, then waits for the worker to end by itself: for a worker
// told to finish, or one whose answers ended.
ProcessEnd wait_for_worker(WorkerProcess& worker);

// Ends the worker at once (if it still runs) and waits for it, keeping the
// pipes open: what it answered before it ended can still be read.
ProcessEnd kill_and_reap_worker(WorkerProcess& worker);

// Whether the worker has ended (it is not reaped), without waiting.
bool worker_has_ended(const WorkerProcess& worker);

// Gives a worker whose answers ended, or that was seen to end, `grace` to
// end by itself, then ends it; waits for it, keeping the pipes open. `ended`
// tells which: false when it had to be ended.
ProcessEnd settle_worker(WorkerProcess& worker, std::chrono::milliseconds grace, bool& ended);

// "signal SIGSEGV", "exit status 3"; on Windows "exception
// EXCEPTION_ACCESS_VIOLATION (0xc0000005)" and "signal SIGABRT (abort)".
std::string describe(const ProcessEnd& end);

// Waits until one of `descriptors` can be read without blocking (its end of
// file included) or `deadline` passes; fills `ready` with the positions of
// those that can. Returns false only on a failure of the system.
bool wait_readable(std::span<const int> descriptors, std::chrono::steady_clock::time_point deadline,
                   std::vector<std::size_t>& ready);

// Writes all `size` bytes, going on after partial writes and interruptions.
bool write_all(int descriptor, const void* data, std::size_t size);

// Reads exactly `size` bytes; false at an end of file or an error first.
bool read_all(int descriptor, void* data, std::size_t size);

// Reads what is there, up to `size` bytes, waiting for at least one: the
// count, 0 at an end of file, -1 on an error.
long read_some(int descriptor, void* data, std::size_t size);

}  // namespace zarn::harness::platform
