// The failed checks of the case running on this thread: HARNESS_CHECK records
// here and lets the case go on; the case runner fails the case at its end.
// The failure notices of the case also note here whether they gave the
// backtrace hint.
#pragma once

#include <string>
#include <vector>

namespace harness {

struct CheckLog {
  struct Entry {
    std::string place;    // "PATH:LINE"
    std::string message;  // what the check says
  };
  std::vector<Entry> failures;
  // The hint on asking for backtraces has been printed in this case already:
  // once is enough, and after every failure of a table loop it would drown
  // the messages.
  bool backtrace_hint_shown = false;
};

// The calling thread's log, or nullptr outside a case.
CheckLog* current_check_log();

// Makes `log` the calling thread's log for the scope's lifetime.
class CheckLogScope {
 public:
  explicit CheckLogScope(CheckLog& log);
  ~CheckLogScope();
  CheckLogScope(const CheckLogScope&) = delete;
  CheckLogScope& operator=(const CheckLogScope&) = delete;

 private:
  CheckLog* previous_;
};

}  // namespace harness
