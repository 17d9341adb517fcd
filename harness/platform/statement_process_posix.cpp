// A statement's process on POSIX: a fork of the case's process, its standard
// output and error on one pipe, and a second pipe on which it says that the
// statement returned (or that a sanitizer ended it) before it ends.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "harness/platform/statement_process.hpp"

// Given by a sanitizer's runtime when one is linked in: called once it has
// written its report, just before it ends the process.
extern "C" [[gnu::weak]] void __sanitizer_set_death_callback(void (*callback)());

namespace {
bool g_in_statement_process = false;
}  // namespace

// Asked by the leak checker of a sanitizer's runtime before it looks for
// leaks at the end of a process. A statement's process holds only the
// forking thread: what the other threads held looks leaked there, so the
// check would fail every statement that calls exit.
extern "C" [[gnu::visibility("default")]] int __lsan_is_turned_off() { return g_in_statement_process ? 1 : 0; }

namespace zarn::harness::platform {

namespace {

constexpr char kReturned = 'R';
constexpr char kSanitizerEnded = 'S';
constexpr std::size_t kKeptHead = 16 * 1024;
constexpr std::size_t kKeptTail = 48 * 1024;

int g_status_pipe = -1;  // in the statement's process

bool write_all_bytes(int descriptor, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(descriptor, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

extern "C" void on_sanitizer_end() { write_all_bytes(g_status_pipe, &kSanitizerEnded, 1); }

[[noreturn]] void be_the_statement(StatementBody body, void* argument, int output, int status) {
  ::dup2(output, STDOUT_FILENO);
  ::dup2(output, STDERR_FILENO);
  if (output != STDOUT_FILENO && output != STDERR_FILENO) ::close(output);
  g_status_pipe = status;
  g_in_statement_process = true;
  if (__sanitizer_set_death_callback != nullptr) __sanitizer_set_death_callback(&on_sanitizer_end);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::string message(1, kReturned);
  message += body(argument);
  std::fflush(nullptr);
  write_all_bytes(status, message.data(), message.size());
  ::_exit(0);
}

// Keeps the first kKeptHead bytes and the last kKeptTail or so.
struct KeptOutput {
  std::string head;
  std::string tail;
  std::size_t left_out = 0;

  void add(const char* data, std::size_t size) {
    const std::size_t to_head = std::min(size, kKeptHead - head.size());
    head.append(data, to_head);
    tail.append(data + to_head, size - to_head);
    if (tail.size() > 2 * kKeptTail) {
      const std::size_t drop = tail.size() - kKeptTail;
      tail.erase(0, drop);
      left_out += drop;
    }
  }

  std::string text() && {
    if (left_out == 0) return head + tail;
    return head + "\n... " + std::to_string(left_out) + " bytes left out ...\n" + tail;
  }
};

}  // namespace

StatementEnd run_statement_process(StatementBody body, void* argument, SourceLocation) {
  StatementEnd end;
  int output[2];
  int status[2];
  if (::pipe(output) != 0) {
    end.thrown = std::string("no pipe: ") + std::strerror(errno);
    return end;
  }
  if (::pipe(status) != 0) {
    end.thrown = std::string("no pipe: ") + std::strerror(errno);
    ::close(output[0]);
    ::close(output[1]);
    return end;
  }
  for (int descriptor : {output[0], status[0]}) ::fcntl(descriptor, F_SETFD, FD_CLOEXEC);
  // What this process holds in its C streams would otherwise come out of
  // the copy too.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(output[0]);
    ::close(status[0]);
    be_the_statement(body, argument, output[1], status[1]);
  }
  ::close(output[1]);
  ::close(status[1]);
  if (pid < 0) {
    end.thrown = std::string("fork: ") + std::strerror(errno);
    ::close(output[0]);
    ::close(status[0]);
    return end;
  }
  KeptOutput kept;
  std::string said;
  pollfd watched[2] = {{output[0], POLLIN, 0}, {status[0], POLLIN, 0}};
  int open_pipes = 2;
  char buffer[16384];
  while (open_pipes > 0) {
    if (::poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (pollfd& pipe : watched) {
      if (pipe.fd < 0 || pipe.revents == 0) continue;
      const ssize_t got = ::read(pipe.fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        ::close(pipe.fd);
        pipe.fd = -1;
        --open_pipes;
      } else if (pipe.fd == output[0]) {
        kept.add(buffer, static_cast<std::size_t>(got));
      } else {
        said.append(buffer, static_cast<std::size_t>(got));
      }
    }
  }
  for (pollfd& pipe : watched) {
    if (pipe.fd >= 0) ::close(pipe.fd);
  }
  int raw = 0;
  while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
  }
  end.end = WIFSIGNALED(raw) ? ProcessEnd{true, WTERMSIG(raw)}
                             : ProcessEnd{false, WIFEXITED(raw) ? WEXITSTATUS(raw) : raw};
  end.output = std::move(kept).text();
  if (!said.empty() && said[0] == kReturned) {
    end.how = StatementEnd::How::Returned;
    end.thrown = said.substr(1);
  } else if (!said.empty() && said[0] == kSanitizerEnded) {
    end.how = StatementEnd::How::SanitizerReport;
  } else {
    end.how = StatementEnd::How::Ended;
  }
  return end;
}

}  // namespace zarn::harness::platform
