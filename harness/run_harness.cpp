// The process-facing entry chain: the command line, exit statuses and the
// failure guard around a run.
#include "zarn/harness/run_harness.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <variant>

#include "harness/options/command_line.hpp"
#include "zarn/harness/exit_status.hpp"
#include "zarn/harness/failure.hpp"
#include "harness/run/failure_notice.hpp"
#include "harness/run/premature_exit_file.hpp"
#include "harness/run/registry.hpp"
#include "harness/platform/fork.hpp"
#include "harness/platform/interruption.hpp"
#include "harness/platform/signals.hpp"
#include "harness/platform/standard_descriptors.hpp"
#include "harness/platform/terminal.hpp"
#include "harness/platform/worker_process.hpp"
#include "harness/run/run.hpp"
#include "harness/run/worker_handover.hpp"
#include "harness/run/thread_identity.hpp"
#include "harness/report/report_buffer.hpp"
#include "harness/report/write_error.hpp"

namespace zarn::harness {

namespace {

std::vector<std::string>& recorded_command_line() {
  static std::vector<std::string> args;
  return args;
}

// The report's own streams: its own buffer on the standard output, and the
// process's standard error buffer. Cases print through std::cout and std::cerr
// and may leave them in any formatting or error state; no case can reach
// these.
struct ReportStreams {
  ReportBuffer buffer;
  std::ostream out{&buffer};
  std::ostream err{std::cerr.rdbuf()};
  ReportStreams() { err.tie(&out); }
};

ReportStreams& report_streams() {
  static ReportStreams streams;
  return streams;
}

// Every end the harness chooses, whatever its status, goes through here or
// returns from the entry; nothing else removes the premature-exit file.
[[noreturn]] void end_process(int status) {
  remove_premature_exit_file();
  report_streams().out.flush();
  std::cout.flush();
  if (cases_left_running()) {
    // Static destructors would run under a case that is still running.
    std::fflush(nullptr);
    std::_Exit(status);
  }
  std::exit(status);
}

const char* interruption_reason() {
  const int signal = platform::interruption();
  if (signal == 0) return nullptr;
  // The first interruption is the one kept: the text is made once.
  static const std::string reason = std::string("the run was interrupted by ") + platform::interruption_name(signal);
  return reason.c_str();
}

[[noreturn]] void fail_process(std::string_view message,
                               SourceLocation where = SourceLocation::current()) {
  std::cerr << failure_notice(where, message) << std::flush;
  end_process(kExitFailure);
}

}  // namespace

std::span<const std::string> command_line() { return recorded_command_line(); }

void run_harness(std::span<const std::string> args, std::span<const TestDescriptor> registry) {
  run_harness(args, pointers_to(registry));
}

void run_harness(std::span<const std::string> args, std::span<const TestDescriptor* const> registry) {
  platform::occupy_closed_standard_descriptors();
  // A worker process started afresh serves its coordinator and ends there.
  if (std::optional<platform::StartedWorker> worker = platform::started_as_worker()) {
    serve_handed_over(*worker, registry);
  }
  // A reader that goes away (`prog | head -1`) must show up as a write error.
  platform::ignore_broken_pipe();
  // First of all: whatever ends the process from here on without the
  // harness's say leaves it behind.
  if (Result<void> made = make_premature_exit_file(process_environment()); !made) {
    std::cerr << "error: " << made.error() << '\n' << std::flush;
    end_process(kExitFailure);
  }
  CommandLineOutcome outcome = read_command_line(args, process_environment());
  if (!outcome) {
    if (outcome.cause().kind == CommandLineError::Kind::BadSetting) fail_process(outcome.error());
    std::cerr << "error: " << outcome.error() << '\n' << std::flush;
    end_process(kExitFailure);
  }
  if (auto* help = std::get_if<ShowHelp>(&outcome.value())) {
    std::cout << help->text << std::flush;
    remove_premature_exit_file();
    return;
  }

  ReportStreams& streams = report_streams();
  RunContext context{streams.out, streams.err, process_environment(),
                     platform::stdout_is_terminal(), &streams.buffer};
  // Ctrl-C or a build system's cancel: the run reports what it has, then the
  // process ends by the same signal.
  platform::note_interruptions();
  context.interruption = &interruption_reason;
  context.worker_processes = true;
  int status = run_with_options(std::get<Options>(outcome.value()), registry, context);
  if (int signal = platform::interruption()) {
    // Cut short: the premature-exit file stays.
    streams.out.flush();
    std::cout.flush();
    std::fflush(nullptr);
    platform::end_by_signal(signal);
  }
  if (status != kExitSuccess) end_process(status);
  remove_premature_exit_file();
}

int main(int argc, char** argv, std::span<const TestDescriptor> registry) {
  return main(argc, argv, pointers_to(registry));
}

int main(int argc, char** argv, std::span<const TestDescriptor* const> registry) {
  // Before anything opens a file that could take a closed one's number.
  platform::occupy_closed_standard_descriptors();
  platform::notice_forks();
  std::vector<std::string>& args = recorded_command_line();
  args.assign(argv, argv + argc);
  name_current_thread("main");
  report_streams();  // made around the standard buffers before any capture replaces them
  forget_last_error();
  try {
    run_harness(args, registry);
  } catch (const Failure& failure) {
    std::cerr << failure_notice(failure) << std::flush;
    remove_premature_exit_file();
    return kExitFailure;
  } catch (const std::exception& error) {
    fail_process(std::string("the harness raised an unexpected exception: ") + error.what());
  } catch (...) {
    fail_process("the harness raised an exception that is not a failure");
  }
  std::ostream& report = report_streams().out;
  report.flush();
  if (report.fail() || std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::cerr << "error: failed to write to the standard output: " << describe_write_error()
              << '\n'
              << std::flush;
    return kExitFailure;
  }
  return kExitSuccess;
}

}  // namespace zarn::harness
