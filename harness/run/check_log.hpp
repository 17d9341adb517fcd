// The failed checks of a running case: HARNESS_CHECK records here and lets the
// case go on; the case runner fails the case at its end. Threads that the
// case starts record into the same log, and a HARNESS_REQUIRE (or any
// failure) that escapes one of them is recorded there as it ends that thread.
// The failure notices of the case also note here whether they gave the
// backtrace hint.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "zarn/harness/failure.hpp"
#include "zarn/harness/source_location.hpp"

namespace zarn::harness {

struct CheckEntry {
  SourceLocation where;  // where the check stands
  std::string message;   // what the check says

  // "PATH:LINE", as a case's list of failed checks shows it.
  std::string place() const { return std::string(where.file) + ':' + std::to_string(where.line); }
};

// The part of a case's log that threads it started write into. They may
// outlive the case: once it is closed they record nothing more.
struct SharedCheckLog {
  std::mutex mutex;
  std::vector<CheckEntry> failures;
  bool closed = false;
  // The case's name, for a check that fails after the case ended.
  std::string_view case_name;
  // Threads of the case (started by it, or by its threads) still running.
  std::atomic<std::size_t> threads_running{0};
};

struct CheckLog {
  using Entry = CheckEntry;
  std::string_view case_name;  // lives as long as the program
  std::vector<Entry> failures;
  // Made when the case starts its first thread; from then on every failure of
  // the case, its own thread's too, goes there, in the order they happen.
  std::shared_ptr<SharedCheckLog> shared;
  // The hint on asking for backtraces has been printed in this case already:
  // once is enough, and after every failure of a table loop it would drown
  // the messages.
  bool backtrace_hint_shown = false;

  // Takes in what the case's threads recorded and closes the shared part;
  // returns how many of those threads still run.
  std::size_t close();
};

// The calling thread's log, or nullptr outside a case's own thread.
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

// For a thread that the calling thread is starting: the log its checks go to,
// or nullptr when the calling thread belongs to no case.
std::shared_ptr<SharedCheckLog> check_log_for_new_thread();

// On a thread a case started: makes `log` the thread's log for its lifetime.
void adopt_check_log(std::shared_ptr<SharedCheckLog> log);

// On a thread a case started, which `failure` is ending: shows its notice and
// records it for the case. False when the thread belongs to no running case.
bool record_escaped_failure(const Failure& failure);

// On a thread a case started, after that case ended: writes a line naming
// the case and saying what failed where, to the standard error, since no
// case can take the failure any more. False when the thread belongs to no
// case.
bool report_late_failure(std::string_view message, SourceLocation where);
// How many failures were reported that way in this process: a run that had
// one does not end with success, though its case was reported already.
std::size_t late_failures_reported();

}  // namespace zarn::harness
