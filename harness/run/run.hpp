// The phases of a run once its options are known: take over the registry,
// select, then list, or shuffle, schedule, report and count. Returns an exit
// status instead of ending the process, so that a run can be observed from
// inside another program (the harness's own tests do).
#pragma once

#include <chrono>
#include <ostream>
#include <span>

#include "harness/options/environment.hpp"
#include "harness/options/options.hpp"
#include "zarn/harness/test_descriptor.hpp"

namespace zarn::harness {

class ReportBuffer;

struct RunContext {
  std::ostream& out;  // the report (the standard output for a process)
  std::ostream& err;  // error lines and the harness's own failure notices
  Environment env;    // settings read while the run goes on
  bool stdout_is_terminal = false;
  // The buffer behind `out` when it is the process's standard output: while
  // cases run captured, and the output is not a terminal, it holds lines back
  // for larger writes. None for any other stream.
  ReportBuffer* report_buffer = nullptr;
  // With several workers, a case running this long is reported once.
  std::chrono::milliseconds slow_notice_after{std::chrono::seconds(60)};
  // Asked while cases run: why the run must stop at once ("the run was
  // interrupted by SIGINT"), or nullptr. The running cases are then reported
  // as cut off, with their output so far, and the run reports as usual.
  const char* (*interruption)() = nullptr;
  // Whether cases may run in worker processes, copies of this process made
  // when the run starts (unless the options ask for the harness's own
  // process). Only for a process that runs nothing else meanwhile: the
  // harness's entry sets it; a run inside another program keeps its cases
  // in its own process.
  bool worker_processes = false;
};

// Runs (or lists) the cases of `registry` that `options` select, writing the
// report to `context.out`. While capturing, the process's standard streams
// route by thread for the run's duration. Returns kExitSuccess when every
// selected case passed or the listing was written, else kExitFailure (a case
// failed, the report could not be written, a setting was bad, a thread could
// not be created). Never exits the process.
int run_with_options(const Options& options, std::span<const TestDescriptor> registry,
                     const RunContext& context);
int run_with_options(const Options& options, std::span<const TestDescriptor* const> registry,
                     const RunContext& context);

// Whether a run in this process stopped while some case did not end, and left
// it running (its thread cannot be ended from outside). The process should
// then end without running static destructors under that case.
bool cases_left_running();

}  // namespace zarn::harness
