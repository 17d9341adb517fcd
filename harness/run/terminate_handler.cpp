// The handlers that rescue captured output when the process is ending.
#include "harness/run/terminate_handler.hpp"

#include <atomic>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "harness/platform/fork.hpp"
#include "harness/platform/signals.hpp"
#include "harness/platform/standard_output.hpp"
#include "harness/report/report_buffer.hpp"
#include "harness/run/capture.hpp"
#include "harness/run/case_runner.hpp"
#include "harness/run/case_output.hpp"

namespace zarn::harness {

namespace {

std::atomic<std::terminate_handler> g_previous{nullptr};

void write_text(std::string_view text) { platform::write_stdout(text.data(), text.size()); }

// Runs inside a signal handler: async-signal-safe calls only.
void on_fatal_signal(const char* what) {
  rescue_held_report();
  rescue_running_output();
  if (const CaseOutput* sink = current_sink()) {
    write_text(kLostCaseLine);
    write_text(sink->name());
    write_text("' ended the process with ");
  } else {
    write_text("\nerror: the process ended with ");
  }
  write_text(what);
  write_text("\n");
}

[[noreturn]] void on_terminate() {
  // A process forked by a case holds copies of the parent's outputs, which
  // the parent still reports.
  if (!platform::in_forked_child()) {
    rescue_held_report();
    rescue_running_output();
  }
  if (std::terminate_handler previous = g_previous.load()) previous();
  std::abort();
}

}  // namespace

void install_fatal_handlers() {
  g_previous.store(std::set_terminate(&on_terminate));
  platform::handle_fatal_signals(&on_fatal_signal);
}

void restore_fatal_handlers() {
  platform::restore_fatal_signals();
  std::set_terminate(g_previous.exchange(nullptr));
}

}  // namespace zarn::harness
