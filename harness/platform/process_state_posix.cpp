// A worker's process state on POSIX systems.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "harness/platform/process_state.hpp"

extern char** environ;

namespace zarn::harness::platform {

namespace {

// The lowest descriptor number nobody holds: a case that leaves a file
// open moves it.
int lowest_free(int any_open) {
  const int probe = ::fcntl(any_open, F_DUPFD, 0);
  if (probe >= 0) ::close(probe);
  return probe;
}

// Signals whose handling a case plausibly changes and a later case would
// feel: those of a crash, of a broken pipe, of a child's end, of a timer, of
// an interruption, and those left to programs. Each costs a call to the
// system after every case, so the list is short.
constexpr int kWatched[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGPIPE,
                            SIGCHLD, SIGALRM, SIGINT, SIGTERM, SIGUSR1, SIGUSR2};

void* handler_of(const struct sigaction& action) {
  if ((action.sa_flags & SA_SIGINFO) != 0) return reinterpret_cast<void*>(action.sa_sigaction);
  return reinterpret_cast<void*>(action.sa_handler);
}

}  // namespace

int high_copy(int descriptor) {
  if (descriptor < 0) return -1;
  int floor = 1000;
  if (const long most = ::sysconf(_SC_OPEN_MAX); most > 0 && most - 32 < floor) floor = static_cast<int>(most / 2);
  return ::fcntl(descriptor, F_DUPFD_CLOEXEC, std::max(floor, 3));
}

ProcessState::Identity ProcessState::identity_of(int descriptor) {
  struct stat status {};
  if (descriptor < 0 || ::fstat(descriptor, &status) != 0) return {};
  return {static_cast<unsigned long long>(status.st_dev), static_cast<unsigned long long>(status.st_ino), true};
}

bool ProcessState::same_file(const Identity& a, const Identity& b) {
  return a.open && b.open && a.device == b.device && a.inode == b.inode;
}

void ProcessState::save(std::span<const int> kept) {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) != nullptr) directory_ = buffer;
  if (const int opened = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); opened >= 0) {
    directory_handle_ = high_copy(opened);
    ::close(opened);
  }
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) environment_.emplace_back(*entry);
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) environment_pointers_.push_back(*entry);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  mode_mask_ = mask;
  saved_output_ = high_copy(STDOUT_FILENO);
  saved_error_ = high_copy(STDERR_FILENO);
  output_identity_ = identity_of(STDOUT_FILENO);
  error_identity_ = identity_of(STDERR_FILENO);
  kept_.assign(kept.begin(), kept.end());
  for (int descriptor : kept_) kept_identities_.push_back(identity_of(descriptor));
  lowest_free_ = lowest_free(saved_output_ >= 0 ? saved_output_ : kept_.empty() ? 0 : kept_.front());
  handlings_.clear();
  for (int number : kWatched) {
    struct sigaction action {};
    ::sigaction(number, nullptr, &action);
    handlings_.push_back({handler_of(action), action.sa_flags});
  }
}

void ProcessState::put_back() {
  // By handle, which costs no walk along the path; by name if a case closed
  // the handle.
  if (directory_handle_ < 0 || ::fchdir(directory_handle_) != 0) {
    if (!directory_.empty()) (void)!::chdir(directory_.c_str());
  }
  ::umask(static_cast<mode_t>(mode_mask_));
  bool same = true;
  std::size_t count = 0;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry, ++count) {
    if (count >= environment_pointers_.size() || *entry != environment_pointers_[count] ||
        std::strcmp(*entry, environment_[count].c_str()) != 0) {
      same = false;
      break;
    }
  }
  if (!same || count != environment_pointers_.size()) {
    ::clearenv();
    environment_pointers_.clear();
    // The saved texts become the environment's own entries: they are never
    // changed or freed while the worker lives.
    for (std::string& entry : environment_) {
      ::putenv(entry.data());
      environment_pointers_.push_back(entry.data());
    }
  }
  if (saved_output_ >= 0 && !same_file(identity_of(STDOUT_FILENO), output_identity_)) {
    ::dup2(saved_output_, STDOUT_FILENO);
  }
  if (saved_error_ >= 0 && !same_file(identity_of(STDERR_FILENO), error_identity_)) {
    ::dup2(saved_error_, STDERR_FILENO);
  }
}

bool ProcessState::kept_descriptors_intact() const {
  for (std::size_t i = 0; i < kept_.size(); ++i) {
    if (!same_file(identity_of(kept_[i]), kept_identities_[i])) return false;
  }
  return true;
}

const char* ProcessState::lasting_change() const {
  if (lowest_free(saved_output_ >= 0 ? saved_output_ : kept_.empty() ? 0 : kept_.front()) != lowest_free_) {
    return "opened descriptors and left them open, or closed one it was given";
  }
  for (std::size_t i = 0; i < handlings_.size(); ++i) {
    struct sigaction action {};
    if (::sigaction(kWatched[i], nullptr, &action) != 0) continue;
    if (handler_of(action) != handlings_[i].handler || action.sa_flags != handlings_[i].flags) {
      return "changed how a signal is handled";
    }
  }
  return nullptr;
}

}  // namespace zarn::harness::platform
