// A worker's process state on Windows, with the C library's descriptors and
// environment.
#include <windows.h>
#include <direct.h>
#include <io.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "harness/platform/process_state.hpp"

namespace zarn::harness::platform {

namespace {

// The lowest descriptor number nobody holds: a case that leaves a file open
// moves it.
int lowest_free(int any_open) {
  // _dup takes the lowest free number, so with 0 to 4 in use the probe gets 5. It is closed at
  // once, so that looking changes nothing.
  const int probe = _dup(any_open);
  if (probe >= 0) _close(probe);
  return probe;
}

constexpr int kWatched[] = {SIGSEGV, SIGFPE, SIGILL, SIGABRT, SIGINT, SIGTERM, SIGBREAK};

// The C library tells a signal's handler only by replacing it.
void* handler_of(int number) {
  void (*current)(int) = std::signal(number, SIG_DFL);
  std::signal(number, current);
  return reinterpret_cast<void*>(current);
}

}  // namespace

int high_copy(int descriptor) { return descriptor < 0 ? -1 : _dup(descriptor); }

ProcessState::Identity ProcessState::identity_of(int descriptor) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
  // A closed descriptor gets the default identity, whose `open` is false.
  if (descriptor < 0 || handle == INVALID_HANDLE_VALUE) return {};
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(handle, &information)) {
    // A console or a pipe has no file index: the handle is what identifies it.
    return {0, static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(handle)), true};
  }
  // The two halves of the file index make one number: high 1 and low 5 give 0x100000005.
  return {information.dwVolumeSerialNumber,
          (static_cast<unsigned long long>(information.nFileIndexHigh) << 32) | information.nFileIndexLow, true};
}

// Two closed descriptors do not count as the same file, so one that was already closed when saved
// never compares equal later.
bool ProcessState::same_file(const Identity& a, const Identity& b) {
  return a.open && b.open && a.device == b.device && a.inode == b.inode;
}

// Meant to run once per object: the environment and the kept identities are appended to, and a
// second call would leave the older entries in front.
void ProcessState::save(std::span<const int> kept) {
  if (char* here = _getcwd(nullptr, 0)) {
    directory_ = here;
    std::free(here);
  }
  for (char** entry = _environ; entry != nullptr && *entry != nullptr; ++entry) environment_.emplace_back(*entry);
  // The mask can only be read by setting it, hence the 0 and the immediate return to the old
  // value.
  const int mask = _umask(0);
  _umask(mask);
  mode_mask_ = static_cast<unsigned>(mask);
  saved_output_ = high_copy(1);
  saved_error_ = high_copy(2);
  output_identity_ = identity_of(1);
  error_identity_ = identity_of(2);
  kept_.assign(kept.begin(), kept.end());
  for (int descriptor : kept_) kept_identities_.push_back(identity_of(descriptor));
  // Taken after the copies of 1 and 2 exist, because they occupy numbers too; probing earlier
  // would make lasting_change report them as left open by a case.
  lowest_free_ = lowest_free(saved_output_ >= 0 ? saved_output_ : kept_.empty() ? 0 : kept_.front());
  handlings_.clear();
  for (int number : kWatched) handlings_.push_back({handler_of(number), 0});
}

void ProcessState::put_back() {
  if (!directory_.empty()) _chdir(directory_.c_str());
  _umask(static_cast<int>(mode_mask_));
  std::size_t count = 0;
  bool same = true;
  // Entries are compared by text and in order. With three saved, a fourth stops the loop at count
  // 3, while a missing last one ends it with count 2, which the size check below catches.
  for (char** entry = _environ; entry != nullptr && *entry != nullptr; ++entry, ++count) {
    if (count >= environment_.size() || std::strcmp(*entry, environment_[count].c_str()) != 0) {
      same = false;
      break;
    }
  }
  if (!same || count != environment_.size()) {
    // The names are gathered before any is removed, since _putenv_s alters the very array this
    // loop walks.
    std::vector<std::string> names;
    for (char** entry = _environ; entry != nullptr && *entry != nullptr; ++entry) {
      const char* equals = std::strchr(*entry + 1, '=');  // "=C:=C:\\" names start with '='
      if (equals != nullptr) names.emplace_back(*entry, static_cast<std::size_t>(equals - *entry));
    }
    // An empty value makes _putenv_s remove the variable.
    for (const std::string& name : names) _putenv_s(name.c_str(), "");
    for (const std::string& entry : environment_) {
      // Searching from index 1 splits at the first '=' after the name: "A=b=c" gives A and "b=c".
      const std::size_t equals = entry.find('=', 1);
      if (equals != std::string::npos) {
        _putenv_s(entry.substr(0, equals).c_str(), entry.c_str() + equals + 1);
      }
    }
  }
  if (saved_output_ >= 0 && !same_file(identity_of(1), output_identity_)) _dup2(saved_output_, 1);
  if (saved_error_ >= 0 && !same_file(identity_of(2), error_identity_)) _dup2(saved_error_, 2);
}

bool ProcessState::kept_descriptors_intact() const {
  for (std::size_t i = 0; i < kept_.size(); ++i) {
    if (!same_file(identity_of(kept_[i]), kept_identities_[i])) return false;
  }
  return true;
}

const char* ProcessState::lasting_change() const {
  // The number moves both ways: if it was 7 at the save, a file left open at 7 makes it 8, and
  // closing 4 makes it 4. Descriptors 1 and 2 count as well, so put_back has to come first if a
  // case that merely closed one of them is not to be reported.
  if (lowest_free(saved_output_ >= 0 ? saved_output_ : kept_.empty() ? 0 : kept_.front()) != lowest_free_) {
    return "opened descriptors and left them open, or closed one it was given";
  }
  for (std::size_t i = 0; i < handlings_.size(); ++i) {
    if (handler_of(kWatched[i]) != handlings_[i].handler) return "changed how a signal is handled";
  }
  return nullptr;
}

}  // namespace zarn::harness::platform
