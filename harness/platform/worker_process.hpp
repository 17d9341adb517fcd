// Worker processes: starting one that runs a given function, the pipes the
// coordinator talks to it through, waiting on several of them at once, and
// how one ended. Everything here depends on the operating system.
#pragma once

#include <chrono>
#include <cstddef>
#include <span>
#include <string>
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
Result<void> start_worker(WorkerProcess& worker, int output, std::span<const int> close_in_child,
                          WorkerBody body, void* argument);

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

// "signal SIGSEGV", "exit status 3".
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
