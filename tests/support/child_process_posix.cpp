// POSIX implementation of run_child: posix_spawn with pipes, both streams read
// with poll so that a child filling one pipe never blocks on the other.
#include "tests/support/child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "zarn/harness/failure.hpp"

// Starts a program, gathers what it prints and turns its end into one exit number, by one of two
// routes. run_child builds the argument and environment texts, whose pointer arrays are borrowed
// until the spawn. With on_terminal set, run_on_terminal gives the child a pseudo-terminal and
// both streams land in result.out; otherwise pipes keep them apart and read_both drains them
// before the child is waited for. Signals and the time limit are handled in read_both, so they
// belong to the pipe route.
extern char** environ;

namespace test_support {
namespace {

bool has_prefix(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

std::vector<std::string> child_environment(const ChildRun& run) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string_view text(*entry);
    std::string_view name = text.substr(0, text.find('='));
    bool dropped = run.env.count(std::string(name)) != 0;
    for (const std::string& prefix : run.unset_prefixes) dropped = dropped || has_prefix(name, prefix);
    if (!dropped) entries.emplace_back(text);
  }
  for (const auto& [name, value] : run.env) entries.push_back(name + "=" + value);
  return entries;
}

// The result points into `texts`, which must outlive it and stay unchanged: growing the vector or
// a string could move the characters. The closing null is how posix_spawn finds the end of argv
// and envp.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (std::string& text : texts) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

void read_both(int out_fd, int err_fd, pid_t pid, const ChildRun& run, ChildResult& result) {
  std::array<pollfd, 2> fds{{{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}}};
  std::array<std::string*, 2> sinks{&result.out, &result.err};
  // A descriptor of -1 (stdout closed, or its reader gone) is not counted, and poll skips negative
  // entries, so the loop ends once the streams that do exist reach their end.
  int open_count = (out_fd >= 0) + (err_fd >= 0);
  char buffer[4096];
  bool signalled = run.signal == 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(run.time_limit_seconds);
  while (open_count > 0) {
    if (!signalled && result.out.find(run.signal_when_out_has) != std::string::npos &&
        (run.signal_when_file_exists.empty() || access(run.signal_when_file_exists.c_str(), F_OK) == 0)) {
      kill(pid, run.signal);
      signalled = true;
    }
    int wait_ms = -1;
    if (run.time_limit_seconds != 0) {
      // Recomputed on every pass, so steady output cannot stretch the limit: 500 ms into a 2
      // second limit, poll may wait about 1500 ms. Less than a whole millisecond left counts as
      // expired.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        kill(pid, SIGKILL);
        result.timed_out = true;
        // Closed without reading to the end: a process the child started may still hold the write
        // ends after the kill, and waiting for the end of file could outlast the limit.
        for (pollfd& fd : fds) {
          if (fd.fd >= 0) close(fd.fd);
        }
        break;
      }
      wait_ms = static_cast<int>(left.count());
    }
    // A file appearing does not wake poll, so while one is awaited the sleep is cut to 10 ms: 1500
    // becomes 10, 4 stays 4, and -1 (no limit) becomes 10.
    if (!signalled && !run.signal_when_file_exists.empty()) {
      wait_ms = wait_ms < 0 ? 10 : std::min(wait_ms, 10);
    }
    if (poll(fds.data(), fds.size(), wait_ms) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      // A hang-up without POLLIN leads to a read too: data left in the pipe comes out first, and
      // only then does read return 0, which closes the descriptor and takes it off the count.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
}

// A new pseudo-terminal of the given width: its controlling side, and the
// path of the side a child writes to.
struct Terminal {
  int controller = -1;
  std::string device;
};

Terminal open_terminal(unsigned short columns) {
  Terminal terminal;
  terminal.controller = posix_openpt(O_RDWR | O_NOCTTY);
  if (terminal.controller < 0 || grantpt(terminal.controller) != 0 || unlockpt(terminal.controller) != 0) {
    zarn::harness::fail(std::string("cannot open a terminal: ") + std::strerror(errno));
  }
  terminal.device = ptsname(terminal.controller);
  winsize size{};
  size.ws_row = 24;
  size.ws_col = columns;
  ioctl(terminal.controller, TIOCSWINSZ, &size);
  return terminal;
}

// Appends what is waiting on the terminal's controlling side; false once the
// other side is gone (EIO) or nothing more can come.
bool read_available(int controller, std::string& text) {
  char buffer[4096];
  const ssize_t n = read(controller, buffer, sizeof buffer);
  if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
  return n > 0 || (n < 0 && errno == EINTR);
}

// The terminal's output processing turns "\n" into "\r\n"; this undoes it, one carriage return per
// newline. "a\r\r\n" becomes "a\r\n", and a lone "\r" is kept.
std::string without_carriage_returns(const std::string& text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    plain += text[i];
  }
  return plain;
}

ChildResult run_on_terminal(const ChildRun& run, std::vector<char*>& argv, std::vector<char*>& envp) {
  Terminal terminal = open_terminal(run.terminal_columns);
  // Holding the child's side open ourselves keeps reads from failing before
  // the child has opened it; it is closed once the child has ended.
  const int held = open(terminal.device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child performs these actions in the order they are added, so `held` is duplicated onto
  // both streams before it is closed.
  posix_spawn_file_actions_adddup2(&actions, held, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, held, STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, held);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addclose(&actions, terminal.controller);
  pid_t pid = -1;
  const int spawn_error = posix_spawn(&pid, run.program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawn_error != 0) {
    close(held);
    close(terminal.controller);
    zarn::harness::fail("cannot start " + run.program + ": " + std::strerror(spawn_error));
  }
  std::string shown;
  int status = 0;
  for (;;) {
    pollfd ready{terminal.controller, POLLIN, 0};
    // The 20 ms limit lets waitpid notice the end of a silent child, and reading meanwhile keeps a
    // talkative one from stalling on a full terminal buffer.
    if (poll(&ready, 1, 20) > 0) read_available(terminal.controller, shown);
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid || (ended < 0 && errno != EINTR)) break;
  }
  // Closed before the drain below, which collects what was printed last and stops on the read
  // error; with our copy still open, that last read would block.
  close(held);
  while (read_available(terminal.controller, shown)) {
  }
  close(terminal.controller);
  ChildResult result;
  result.out = without_carriage_returns(shown);
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace

ChildResult run_child(const ChildRun& run) {
  if (run.on_terminal) {
    std::vector<std::string> argv_texts{run.program};
    argv_texts.insert(argv_texts.end(), run.args.begin(), run.args.end());
    std::vector<std::string> env_texts = child_environment(run);
    std::vector<char*> argv = pointers(argv_texts);
    std::vector<char*> envp = pointers(env_texts);
    return run_on_terminal(run, argv, envp);
  }

  int out_pipe[2] = {-1, -1};
  int err_pipe[2] = {-1, -1};
  // Closed on exec: a child that another thread of this process starts
  // meanwhile must not hold them open (a reader would then wait for that
  // child's end, and a broken pipe would not be broken). The child's own
  // copies, made by dup2, stay open.
  if (pipe2(err_pipe, O_CLOEXEC) != 0 ||
      (run.stdout_mode != StdoutMode::Closed && pipe2(out_pipe, O_CLOEXEC) != 0)) {
    zarn::harness::fail(std::string("cannot create pipes: ") + std::strerror(errno));
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (run.stdout_mode == StdoutMode::Closed) {
    posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out_pipe[0]);
    posix_spawn_file_actions_addclose(&actions, out_pipe[1]);
  }
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, err_pipe[0]);
  posix_spawn_file_actions_addclose(&actions, err_pipe[1]);
  // The child reads nothing; give it an empty standard input.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

  std::vector<std::string> argv_texts{run.program};
  argv_texts.insert(argv_texts.end(), run.args.begin(), run.args.end());
  std::vector<std::string> env_texts = child_environment(run);
  std::vector<char*> argv = pointers(argv_texts);
  std::vector<char*> envp = pointers(env_texts);

  if (run.stdout_mode == StdoutMode::BrokenPipe) {
    // Nobody will ever read: the child's first write to stdout fails.
    close(out_pipe[0]);
    out_pipe[0] = -1;
  }

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t reset;
  sigemptyset(&reset);
  if (run.broken_pipe_signal == BrokenPipeSignal::Default) sigaddset(&reset, SIGPIPE);
  // A signal sent to the child must not be one it inherited ignored.
  if (run.signal != 0) sigaddset(&reset, run.signal);
  // Without the flag the signal set is ignored. When neither condition holds, the child keeps the
  // dispositions it inherits, so an ignored SIGPIPE stays ignored and a broken pipe shows up as a
  // failed write.
  if (run.broken_pipe_signal == BrokenPipeSignal::Default || run.signal != 0) {
    posix_spawnattr_setsigdefault(&attributes, &reset);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  }

  pid_t pid = -1;
  int spawn_error = posix_spawn(&pid, run.program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The parent must drop its own write ends, or read_both would not see the end of either stream.
  if (out_pipe[1] >= 0) close(out_pipe[1]);
  close(err_pipe[1]);
  if (spawn_error != 0) {
    if (out_pipe[0] >= 0) close(out_pipe[0]);
    close(err_pipe[0]);
    zarn::harness::fail("cannot start " + run.program + ": " + std::strerror(spawn_error));
  }

  ChildResult result;
  read_both(out_pipe[0], err_pipe[0], pid, run, result);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Death by signal shares the number range with ordinary exits, as in a shell: SIGPIPE (13) gives
  // 141, the SIGKILL of a timeout gives 137.
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace test_support
