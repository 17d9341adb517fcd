// Worker processes on POSIX systems: fork, pipes, poll and waitpid.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <thread>

#include "harness/platform/process_lifetime.hpp"
#include "harness/platform/process_state.hpp"
#include "harness/platform/worker_process.hpp"

namespace zarn::harness::platform {

namespace {

std::string describe_error(const char* what, int code) {
  return std::string(what) + ": " + std::strerror(code) + " (os error " + std::to_string(code) + ")";
}

// Resetting to -1 makes a second close harmless: wait_for_worker followed by stop_worker closes
// each pipe end once, never a number reused since.
void close_descriptor(int& descriptor) {
  if (descriptor >= 0) ::close(descriptor);
  descriptor = -1;
}

bool make_pipe(int (&ends)[2]) { return ::pipe2(ends, O_CLOEXEC) == 0; }

// Decodes a waitpid status: a worker calling exit(3) gives {false, 3}, one killed by SIGKILL gives
// {true, 9}.
ProcessEnd end_of(int status) {
  if (WIFSIGNALED(status)) return {true, WTERMSIG(status)};
  return {false, WIFEXITED(status) ? WEXITSTATUS(status) : status};
}

// Waits until the worker has ended without reaping it, so that its process
// group, which bears its number, cannot be another's yet; then ends what is
// left of the group and reaps the worker.
ProcessEnd reap(WorkerProcess& worker) {
  const pid_t pid = worker.pid;
  // Cleared before waiting, so that any later call on this worker sees no process and cannot
  // signal or reap a number the system may have given away.
  worker.pid = -1;
  close_descriptor(worker.watch);
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
  ::kill(-pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return {};
  }
  return end_of(status);
}

void end_now(const WorkerProcess& worker) {
  // The guards matter: with pid at -1 the second call would be kill(-1), which signals every
  // process this one may signal. That call also reaches a worker that is not in a group bearing
  // its number.
  if (worker.pid > 0) ::kill(-worker.pid, SIGKILL);
  if (worker.pid > 0) ::kill(worker.pid, SIGKILL);
}

}  // namespace

bool workers_start_afresh() { return false; }

std::optional<StartedWorker> started_as_worker() { return std::nullopt; }

Result<void> start_worker(WorkerProcess& worker, int output, std::span<const int> close_in_child,
                          WorkerBody body, void* argument, std::string_view) {
  int requests[2];
  int answers[2];
  if (!make_pipe(requests)) return Error{describe_error("failed to make a pipe", errno)};
  if (!make_pipe(answers)) {
    // The error text is built before the closes, which may overwrite errno.
    Error error{describe_error("failed to make a pipe", errno)};
    ::close(requests[0]);
    ::close(requests[1]);
    return error;
  }
  // Taken before the fork, since getpid in the child gives the child's own number.
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) {
    Error error{describe_error("failed to start a worker process", errno)};
    for (int descriptor : {requests[0], requests[1], answers[0], answers[1]}) ::close(descriptor);
    return error;
  }
  // The child leaves this block only through _exit, so it never returns into the coordinator's
  // code, runs its exit handlers or flushes stdio buffers copied by the fork.
  if (pid == 0) {
    ::setpgid(0, 0);
    end_with_parent(parent);
    for (int descriptor : close_in_child) ::close(descriptor);
    ::close(requests[1]);
    ::close(answers[0]);
    // The copies are made while the originals are still open. If either fails the child exits with
    // status 1, which the coordinator sees as an end of file on the answers.
    const int high_ends[] = {high_copy(requests[0]), high_copy(answers[1])};
    if (high_ends[0] < 0 || high_ends[1] < 0) ::_exit(1);
    ::close(requests[0]);
    ::close(answers[1]);
    if (output >= 0) {
      // dup2 leaves the new descriptors open across exec, so that programs a
      // case starts write into the same place.
      ::dup2(output, STDOUT_FILENO);
      ::dup2(output, STDERR_FILENO);
      // When output is itself 1 or 2, closing it would undo the redirection just made.
      if (output != STDOUT_FILENO && output != STDERR_FILENO) ::close(output);
    }
    close_private_descriptors(high_ends);
    // The argument pointer is valid here because the fork copied the whole address space; changes
    // made through it to ordinary memory stay in the child.
    body(argument, high_ends[0], high_ends[1]);
    ::_exit(0);
  }
  // Set on both sides, so that the group exists whichever runs first.
  ::setpgid(pid, pid);
  ::close(requests[0]);
  ::close(answers[1]);
  // The fields are filled only once the fork has succeeded, so the error returns above leave the
  // worker as it was passed in.
  worker.pid = pid;
  worker.watch = watch_child(pid);
  worker.to_worker = requests[1];
  worker.from_worker = answers[0];
  return {};
}

ProcessEnd stop_worker(WorkerProcess& worker) {
  end_now(worker);
  close_descriptor(worker.to_worker);
  close_descriptor(worker.from_worker);
  return worker.pid > 0 ? reap(worker) : ProcessEnd{};
}

ProcessEnd wait_for_worker(WorkerProcess& worker) {
  // Closing comes before the wait: a worker blocked reading requests ends only once it sees the
  // end of file, and reap waits without a limit.
  close_descriptor(worker.to_worker);
  close_descriptor(worker.from_worker);
  return worker.pid > 0 ? reap(worker) : ProcessEnd{};
}

ProcessEnd kill_and_reap_worker(WorkerProcess& worker) {
  end_now(worker);
  return worker.pid > 0 ? reap(worker) : ProcessEnd{};
}

bool worker_has_ended(const WorkerProcess& worker) {
  if (worker.pid <= 0) return true;
  siginfo_t info{};
  if (::waitid(P_PID, static_cast<id_t>(worker.pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
  // With WNOHANG, waitid also returns 0 when the child is still running; si_pid then stays 0 and
  // the comparison is false. WNOWAIT leaves the status for reap to collect.
  return info.si_pid == worker.pid;
}

ProcessEnd settle_worker(WorkerProcess& worker, std::chrono::milliseconds grace, bool& ended) {
  ended = true;
  if (worker.pid <= 0) return {};
  const auto deadline = std::chrono::steady_clock::now() + grace;
  while (!worker_has_ended(worker)) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ended = false;
      end_now(worker);
      break;
    }
    // A watch descriptor wakes the loop as soon as the worker ends; without one it looks every
    // millisecond. An early return, as from an interruption, just runs the loop test again.
    if (worker.watch >= 0) {
      std::vector<std::size_t> ready;
      wait_readable({&worker.watch, 1}, deadline, ready);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  return reap(worker);
}

std::string describe(const ProcessEnd& end) {
  if (!end.by_signal) return "exit status " + std::to_string(end.number);
  struct Named {
    int number;
    const char* name;
  };
  static constexpr Named kNames[] = {
      {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"},   {SIGFPE, "SIGFPE"},   {SIGILL, "SIGILL"},
      {SIGABRT, "SIGABRT"}, {SIGKILL, "SIGKILL"}, {SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"},
      {SIGQUIT, "SIGQUIT"}, {SIGHUP, "SIGHUP"},   {SIGPIPE, "SIGPIPE"}, {SIGALRM, "SIGALRM"},
      {SIGTRAP, "SIGTRAP"}, {SIGSYS, "SIGSYS"},   {SIGUSR1, "SIGUSR1"}, {SIGUSR2, "SIGUSR2"},
  };
  // A number not in the table is given as it is: 40 becomes "signal 40".
  for (const Named& named : kNames) {
    if (named.number == end.number) return std::string("signal ") + named.name;
  }
  return "signal " + std::to_string(end.number);
}

bool wait_readable(std::span<const int> descriptors, std::chrono::steady_clock::time_point deadline,
                   std::vector<std::size_t>& ready) {
  ready.clear();
  // Kept between calls: the coordinator waits once per case.
  thread_local std::vector<pollfd> polled;
  polled.resize(descriptors.size());
  // Positions in polled match those in descriptors, which the indexes in ready rely on. poll
  // ignores a negative descriptor, so a closed one keeps its place and is never ready.
  for (std::size_t i = 0; i < descriptors.size(); ++i) polled[i] = {descriptors[i], POLLIN, 0};
  int timeout = -1;
  if (deadline != std::chrono::steady_clock::time_point::max()) {
    // Rounded up, so that 0.4 ms left waits 1 ms instead of polling with 0 over and over. The
    // clamp turns a passed deadline into 0, as a negative timeout would wait forever.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    timeout = static_cast<int>(std::clamp<long long>(left.count(), 0, INT_MAX));
  }
  const int count = ::poll(polled.data(), polled.size(), timeout);
  // Interrupted: the caller looks at its deadlines and waits again.
  if (count < 0) return errno == EINTR;
  for (std::size_t i = 0; i < polled.size(); ++i) {
    // Any event counts, not just POLLIN: a hang-up or an error must also wake the caller, whose
    // read then reports it. After a timeout ready stays empty and the result is still true.
    if (polled[i].revents != 0) ready.push_back(i);
  }
  return true;
}

bool write_all(int descriptor, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(descriptor, bytes, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // After a partial write the rest follows: of 10 bytes with 4 written, the next call starts at
    // offset 4 with 6 left.
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool read_all(int descriptor, void* data, std::size_t size) {
  char* bytes = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t got = ::read(descriptor, bytes, size);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // An end of file partway also fails; the bytes already stored in data are then an incomplete
    // message.
    if (got == 0) return false;
    bytes += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

long read_some(int descriptor, void* data, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(descriptor, data, size);
    // errno is meaningful only after a negative result, so got is tested first. A short count goes
    // back as it is, unlike in read_all.
    if (got >= 0 || errno != EINTR) return static_cast<long>(got);
  }
}

}  // namespace zarn::harness::platform
