// Turning a case's call of exit or quick_exit into the end of a crashed run.
#include "harness/run/exit_guard.hpp"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "harness/platform/fork.hpp"
#include "harness/platform/process_exit.hpp"
#include "harness/platform/standard_output.hpp"
#include "harness/report/report_buffer.hpp"
#include "harness/run/capture.hpp"
#include "harness/run/case_output.hpp"
#include "harness/run/thread_identity.hpp"
#include "zarn/harness/exit_status.hpp"

namespace zarn::harness {

namespace {

std::atomic<int> g_guards{0};
std::atomic<bool> g_ending{false};

void write_text(std::string_view text) { platform::write_stdout(text.data(), text.size()); }

// The case whose thread (or a thread it started) made the call: the sink
// names it while capturing, the thread's name otherwise. Nothing for a
// thread that belongs to no case.
std::string_view calling_case() {
  if (const CaseOutput* sink = current_sink()) return sink->name();
  const std::string_view name = current_thread_name();
  return name == "main" ? std::string_view() : name;
}

void on_exit_call(const char* call, int status) {
  // A child a case forked is a program of its own, and may end as it likes.
  if (g_guards.load() == 0 || platform::in_forked_child()) return;
  if (g_ending.exchange(true)) {
    // Another thread is writing the end of the run and will end the process.
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  }
  rescue_held_report();
  rescue_running_output();
  std::string line = "\nerror: ";
  if (const std::string_view name = calling_case(); !name.empty()) {
    line += "test '";
    line += name;
    line += "' ended the process";
  } else {
    line += "the process was ended while cases ran,";
  }
  line += " by calling ";
  line += call;
  if (status >= 0) line += " with status " + std::to_string(status);
  line += '\n';
  write_text(line);
  std::_Exit(kExitFailure);
}

}  // namespace

ExitGuard::ExitGuard() {
  // A case's forked children must be told apart from this process.
  platform::notice_forks();
  platform::watch_exit_calls(&on_exit_call);
  g_guards.fetch_add(1);
}

ExitGuard::~ExitGuard() { g_guards.fetch_sub(1); }

}  // namespace zarn::harness
