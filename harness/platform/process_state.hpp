// What a case can change in the process it runs in, as a worker process sees
// it between two cases: what can be put back cheaply and surely, and what
// cannot, so that the worker retires for a fresh one instead. Everything here
// depends on the operating system.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace zarn::harness::platform {

// A copy of `descriptor` at a high number, closed on exec, or -1: away from
// the low numbers that a case's files take and that code daemonising a
// process closes first.
int high_copy(int descriptor);

class ProcessState {
 public:
  // Takes note of the process as it is now: call in a worker before its
  // first case, with every thread but the caller's ended. `kept` are
  // descriptors of the worker's own (its pipes) that cases must leave alone.
  void save(std::span<const int> kept);

  // Puts back the working directory, the environment, the file-mode mask and
  // descriptors 1 and 2, whatever the case did to them.
  void put_back();

  // Whether the worker's own descriptors are still the ones it saved: a case
  // may have closed them, or opened something else under their numbers.
  bool kept_descriptors_intact() const;

  // What the case changed that cannot be put back surely, or nullptr:
  // descriptors it opened and left open, or the handling of a signal.
  const char* lasting_change() const;

 private:
  struct Identity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool open = false;
  };
  static Identity identity_of(int descriptor);
  static bool same_file(const Identity& a, const Identity& b);

  std::string directory_;
  int directory_handle_ = -1;
  std::vector<std::string> environment_;
  std::vector<char*> environment_pointers_;  // the environment as put in place
  unsigned mode_mask_ = 0;
  int saved_output_ = -1;  // copies of descriptors 1 and 2
  int saved_error_ = -1;
  Identity output_identity_;
  Identity error_identity_;
  std::vector<int> kept_;
  std::vector<Identity> kept_identities_;
  int lowest_free_ = -1;
  struct Handling {
    void* handler = nullptr;
    int flags = 0;
  };
  std::vector<Handling> handlings_;  // of the signals watched, in their order
};

}  // namespace zarn::harness::platform
