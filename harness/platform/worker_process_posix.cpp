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

#include "harness/platform/worker_process.hpp"

namespace zarn::harness::platform {

namespace {

std::string describe_error(const char* what, int code) {
  return std::string(what) + ": " + std::strerror(code) + " (os error " + std::to_string(code) + ")";
}

void close_descriptor(int& descriptor) {
  if (descriptor >= 0) ::close(descriptor);
  descriptor = -1;
}

bool make_pipe(int (&ends)[2]) { return ::pipe2(ends, O_CLOEXEC) == 0; }

ProcessEnd end_of(int status) {
  if (WIFSIGNALED(status)) return {true, WTERMSIG(status)};
  return {false, WIFEXITED(status) ? WEXITSTATUS(status) : status};
}

ProcessEnd reap(WorkerProcess& worker) {
  int status = 0;
  pid_t pid = worker.pid;
  worker.pid = -1;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return {};
  }
  return end_of(status);
}

}  // namespace

Result<void> start_worker(WorkerProcess& worker, int output, std::span<const int> close_in_child,
                          WorkerBody body, void* argument) {
  int requests[2];
  int answers[2];
  if (!make_pipe(requests)) return Error{describe_error("failed to make a pipe", errno)};
  if (!make_pipe(answers)) {
    Error error{describe_error("failed to make a pipe", errno)};
    ::close(requests[0]);
    ::close(requests[1]);
    return error;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    Error error{describe_error("failed to start a worker process", errno)};
    for (int descriptor : {requests[0], requests[1], answers[0], answers[1]}) ::close(descriptor);
    return error;
  }
  if (pid == 0) {
    for (int descriptor : close_in_child) ::close(descriptor);
    ::close(requests[1]);
    ::close(answers[0]);
    if (output >= 0) {
      // dup2 leaves the new descriptors open across exec, so that programs a
      // case starts write into the same place.
      ::dup2(output, STDOUT_FILENO);
      ::dup2(output, STDERR_FILENO);
      if (output != STDOUT_FILENO && output != STDERR_FILENO) ::close(output);
    }
    body(argument, requests[0], answers[1]);
    ::_exit(0);
  }
  ::close(requests[0]);
  ::close(answers[1]);
  worker.pid = pid;
  worker.to_worker = requests[1];
  worker.from_worker = answers[0];
  return {};
}

ProcessEnd stop_worker(WorkerProcess& worker) {
  if (worker.pid > 0) ::kill(worker.pid, SIGKILL);
  close_descriptor(worker.to_worker);
  close_descriptor(worker.from_worker);
  return worker.pid > 0 ? reap(worker) : ProcessEnd{};
}

ProcessEnd wait_for_worker(WorkerProcess& worker) {
  close_descriptor(worker.to_worker);
  close_descriptor(worker.from_worker);
  return worker.pid > 0 ? reap(worker) : ProcessEnd{};
}

ProcessEnd kill_and_reap_worker(WorkerProcess& worker) {
  if (worker.pid > 0) ::kill(worker.pid, SIGKILL);
  return worker.pid > 0 ? reap(worker) : ProcessEnd{};
}

ProcessEnd reap_worker(WorkerProcess& worker) { return worker.pid > 0 ? reap(worker) : ProcessEnd{}; }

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
  for (std::size_t i = 0; i < descriptors.size(); ++i) polled[i] = {descriptors[i], POLLIN, 0};
  int timeout = -1;
  if (deadline != std::chrono::steady_clock::time_point::max()) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    timeout = static_cast<int>(std::clamp<long long>(left.count(), 0, INT_MAX));
  }
  const int count = ::poll(polled.data(), polled.size(), timeout);
  // Interrupted: the caller looks at its deadlines and waits again.
  if (count < 0) return errno == EINTR;
  for (std::size_t i = 0; i < polled.size(); ++i) {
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
    if (got == 0) return false;
    bytes += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

long read_some(int descriptor, void* data, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(descriptor, data, size);
    if (got >= 0 || errno != EINTR) return static_cast<long>(got);
  }
}

}  // namespace zarn::harness::platform
