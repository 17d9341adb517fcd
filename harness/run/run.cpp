// The phases of a run.
#include "harness/run/run.hpp"

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "harness/run/capture.hpp"
#include "harness/run/check_log.hpp"
#include "harness/run/exit_guard.hpp"
#include "zarn/harness/exit_status.hpp"
#include "harness/run/failure_notice.hpp"
#include "harness/run/listeners.hpp"
#include "harness/run/registry.hpp"
#include "harness/report/json_listing.hpp"
#include "harness/report/junit_file.hpp"
#include "harness/report/logfile.hpp"
#include "harness/report/report_buffer.hpp"
#include "harness/report/reporter_factory.hpp"
#include "harness/report/rounds.hpp"
#include "harness/report/tee_reporter.hpp"
#include "harness/options/run_settings.hpp"
#include "harness/options/setting_names.hpp"
#include "harness/run/scheduler.hpp"
#include "harness/run/selection.hpp"
#include "harness/run/setups.hpp"
#include "harness/run/shard_status_file.hpp"
#include "harness/run/shuffle.hpp"
#include "harness/run/supervisor.hpp"
#include "zarn/harness/source_location.hpp"
#include "harness/report/write_error.hpp"

namespace zarn::harness {

namespace {

// A failure of the harness itself: its notice on the error stream, as the
// coordinating thread's.
int harness_failure(const RunContext& context, std::string_view message,
                    SourceLocation where = SourceLocation::current()) {
  context.err << failure_notice(where, message)
              << std::flush;
  return kExitFailure;
}

// A setting of the harness's own names a file it cannot use: one line.
int setting_failure(const RunContext& context, std::string_view message) {
  context.err << "error: " << message << '\n' << std::flush;
  return kExitFailure;
}

int write_failure(const RunContext& context, std::string_view what) {
  context.err << "error: " << what << describe_write_error() << '\n' << std::flush;
  return kExitFailure;
}

// Receives every scheduled event on the coordinating thread: counts, reports,
// logs, and notices when the report can no longer be written.
class Coordinator : public ScheduleObserver {
 public:
  // `held`: the buffer behind `out` while it holds lines back, or nullptr.
  Coordinator(Reporter& reporter, std::ostream& out, LogFile* log, ReportBuffer* held)
      : reporter_(reporter), out_(out), log_(log), held_(held) {}

  void started(const TestDescriptor& test) override {
    for (Listener* listener : listeners_) listener->case_started(test);
    reporter_.case_started(test);
    if (reporter_.writes_case_start()) out_.flush();
  }

  bool shows_start() const override { return reporter_.writes_case_start(); }

  void still_running(const TestDescriptor& test, unsigned seconds) override {
    reporter_.case_still_running(test, seconds);
    out_.flush();
  }

  bool finished(CaseResult result) override {
    count(result.outcome);
    if (is_failure(result.outcome)) failed_.emplace_back(result.test->name);
    if (!listeners_.empty()) {
      const CaseEnd end = case_end_of(result);
      for (Listener* listener : listeners_) listener->case_finished(end);
    }
    reporter_.case_finished(result);
    out_.flush();
    if (log_ != nullptr) log_->record(result);
    switch (reporter_.keep(result)) {
      case Keep::Nothing: break;
      case Keep::WithoutOutput:
        result.captured = std::string();
        results_.push_back(std::move(result));
        break;
      case Keep::Everything: results_.push_back(std::move(result)); break;
    }
    return !out_.fail() && (log_ == nullptr || !log_->failed());
  }

  void quiet() override {
    if (held_ != nullptr && !held_->write_held()) out_.setstate(std::ios_base::badbit);
  }

  RunCounts& counts() { return counts_; }
  const std::vector<CaseResult>& results() const { return results_; }
  // The names of the failed cases, in finishing order.
  std::vector<std::string> take_failed() { return std::move(failed_); }

 private:
  void count(Outcome outcome) {
    switch (outcome) {
      case Outcome::Passed: ++counts_.passed; break;
      case Outcome::Failed:
      case Outcome::FailedTimeLimit: ++counts_.failed; break;
      case Outcome::Ignored: ++counts_.ignored; break;
      case Outcome::Measured: ++counts_.measured; break;
    }
  }

  Reporter& reporter_;
  std::ostream& out_;
  LogFile* log_;
  ReportBuffer* held_;
  std::span<Listener* const> listeners_ = added_listeners();
  RunCounts counts_;
  std::vector<CaseResult> results_;
  std::vector<std::string> failed_;
};

// Gathers the results of every round for the JUnit file, which holds one
// document for the whole run, however many rounds it had.
class JunitCollector : public Reporter {
 public:
  Keep keep(const CaseResult&) const override { return Keep::Everything; }
  void run_started(std::size_t, std::optional<std::uint64_t>) override {}
  void case_started(const TestDescriptor&) override {}
  bool writes_case_start() const override { return false; }
  void case_still_running(const TestDescriptor&, unsigned) override {}
  void case_finished(const CaseResult&) override {}
  void run_finished(const RunCounts& counts, const std::vector<CaseResult>& results) override {
    counts_.passed += counts.passed;
    counts_.failed += counts.failed;
    counts_.ignored += counts.ignored;
    counts_.measured += counts.measured;
    counts_.filtered_out = counts.filtered_out;
    counts_.elapsed += counts.elapsed;
    results_.insert(results_.end(), results.begin(), results.end());
  }
  void list_case(const TestDescriptor&) override {}
  void list_finished(std::size_t, std::size_t, std::size_t) override {}

  // Hands what the rounds gathered to the JUnit file's reporter.
  void report_to(Reporter& junit) const { junit.run_finished(counts_, results_); }

 private:
  RunCounts counts_;
  std::vector<CaseResult> results_;
};

// While alive, the process's report buffer holds lines back for larger
// writes, when that changes nothing a reader can see: the output is not a
// terminal someone watches, and capture keeps the cases' own printing off it
// (else their output and the lines around it would come out of order). Ends
// before anything is written to the error stream, so that lines and errors
// keep their order when both go to one place.
class HeldLines {
 public:
  HeldLines(const RunContext& context, bool capture)
      : buffer_(!context.stdout_is_terminal && capture ? context.report_buffer : nullptr) {
    if (buffer_ != nullptr) buffer_->hold_lines(true);
  }
  ~HeldLines() { end(); }
  HeldLines(const HeldLines&) = delete;
  HeldLines& operator=(const HeldLines&) = delete;

  ReportBuffer* buffer() const { return buffer_; }
  void end() {
    if (buffer_ != nullptr) buffer_->hold_lines(false);
    buffer_ = nullptr;
  }

 private:
  ReportBuffer* buffer_;
};

ConsoleSettings console_settings(const Options& options, const RunContext& context,
                                 std::size_t workers) {
  ConsoleSettings settings;
  settings.color = use_color(options.color, options.capture, context.stdout_is_terminal);
  settings.serial = workers == 1;
  settings.show_output = options.show_output;
  settings.show_times = options.report_time || options.ensure_time;
  return settings;
}

int list(const std::vector<const TestDescriptor*>& cases, const Options& options,
         const RunContext& context) {
  if (options.list_format == ListFormat::Json) {
    write_json_listing(context.out, cases);
    context.out.flush();
    if (context.out.fail()) return write_failure(context, "io error when listing tests: ");
    return kExitSuccess;
  }
  std::unique_ptr<Reporter> reporter =
      make_reporter(options.format, context.out, console_settings(options, context, 1));
  std::size_t tests = 0;
  std::size_t benchmarks = 0;
  std::size_t ignored = 0;
  reporter->list_started();
  for (const TestDescriptor* test : cases) {
    reporter->list_case(*test);
    ++(test->is_benchmark() ? benchmarks : tests);
    if (test->ignore) ++ignored;
  }
  reporter->list_finished(tests, benchmarks, ignored);
  context.out.flush();
  if (context.out.fail()) return write_failure(context, "io error when listing tests: ");
  return kExitSuccess;
}

// Cases below this stack size would overflow it in the harness's own work on
// their threads (a failure notice with a backtrace, with names demangled);
// a smaller size asked for is raised to it.
constexpr std::size_t kLeastCaseStack = 256 * 1024;

std::size_t case_stack_size(std::size_t asked) {
  return asked == 0 ? 0 : std::max(asked, kLeastCaseStack);
}

std::atomic<bool> g_cases_left_running{false};

// Owns the scheduler, and watches for a case that calls exit meanwhile. Cases
// that a stop cut off (--fail-fast, an interruption) may still be running
// when the run is over, and a thread cannot be ended from outside: after a
// short grace (none after an interruption) they are left running, with the
// scheduler, the capture they use and the watch on exit, until the process
// ends, instead of being waited for, maybe for ever.
class SchedulerHold {
 public:
  SchedulerHold(ScheduleSettings settings, bool capturing)
      : scheduler_(std::make_unique<Scheduler>(std::move(settings))), capturing_(capturing) {}
  ~SchedulerHold() {
    if (scheduler_->wait_for_running_cases(grace_)) return;
    g_cases_left_running.store(true);
    (void)scheduler_.release();
    (void)exit_guard_.release();
    // Keeps the standard streams routing into the cases' own outputs.
    if (capturing_) (void)new CaptureScope();
  }
  SchedulerHold(const SchedulerHold&) = delete;
  SchedulerHold& operator=(const SchedulerHold&) = delete;

  Scheduler& scheduler() { return *scheduler_; }
  void interrupted() { grace_ = std::chrono::milliseconds(0); }

 private:
  // Made first and ended last: no case runs outside it.
  std::unique_ptr<ExitGuard> exit_guard_ = std::make_unique<ExitGuard>();
  std::unique_ptr<Scheduler> scheduler_;
  bool capturing_;
  std::chrono::milliseconds grace_{1000};
};

// Tests first, in the selected order; measured benchmarks after them, one at
// a time, so that they do not disturb each other's timings.
std::pair<std::vector<PlannedCase>, std::vector<PlannedCase>> plan_run(
    const std::vector<const TestDescriptor*>& cases, const Options& options) {
  std::vector<PlannedCase> tests;
  std::vector<PlannedCase> benchmarks;
  tests.reserve(cases.size());
  for (const TestDescriptor* test : cases) {
    if (test->ignore) {
      tests.push_back({test, PlannedCase::Plan::ReportIgnored});
    } else if (test->is_benchmark()) {
      if (options.bench) {
        benchmarks.push_back({test, PlannedCase::Plan::Measure});
      } else {
        tests.push_back({test, PlannedCase::Plan::Run});  // run once, as a test
      }
    } else {
      bool runs = options.run_tests;
      tests.push_back({test, runs ? PlannedCase::Plan::Run : PlannedCase::Plan::ReportIgnored});
    }
  }
  return {std::move(tests), std::move(benchmarks)};
}

}  // namespace

bool cases_left_running() { return g_cases_left_running.load(); }

int run_with_options(const Options& options, std::span<const TestDescriptor> registry,
                     const RunContext& context) {
  return run_with_options(options, std::span<const TestDescriptor* const>(pointers_to(registry)),
                          context);
}

int run_with_options(const Options& options, std::span<const TestDescriptor* const> registry,
                     const RunContext& context) {
  forget_last_error();
  std::optional<LogFile> log;
  if (options.logfile) {
    if (options.format == OutputFormat::Json || options.format == OutputFormat::Junit) {
      // The report must stay a document a parser reads from its first byte.
      context.err << "warning: `--logfile` is deprecated\n" << std::flush;
    } else {
      context.out << "warning: `--logfile` is deprecated" << std::flush;
    }
    Result<LogFile> opened = LogFile::open(*options.logfile);
    if (!opened) return harness_failure(context, opened.error());
    log.emplace(std::move(opened.value()));
  }

  if (options.shard_status_file) {
    if (Result<void> touched = touch_shard_status_file(*options.shard_status_file); !touched) {
      return setting_failure(context, touched.error());
    }
  }

  Selection selection;
  {
    Result<std::vector<const TestDescriptor*>> cases = take_over_registry(registry);
    if (!cases) return harness_failure(context, cases.error());
    selection = select_cases(cases.value(), options);
  }
  if (options.list) return list(selection.cases, options, context);

  std::optional<std::uint64_t> seed;
  if (options.shuffle || options.shuffle_seed) {
    seed = options.shuffle_seed ? *options.shuffle_seed : seed_from_clock();
    shuffle_cases(selection.cases, *seed);
  }

  const Result<std::size_t> worker_count = resolve_worker_count(options, context.env);
  if (!worker_count) return harness_failure(context, worker_count.error());
  std::size_t workers = std::max<std::size_t>(worker_count.value(), 1);

  // Not open while cases run: written whole when the run ends, from what the
  // run holds, so that neither a case nor a program it starts can reach it,
  // and a run that ends early leaves no file rather than part of one.
  std::optional<JunitFile> junit_file;
  if (options.junit_file) {
    Result<JunitFile> prepared = JunitFile::prepare(*options.junit_file, settings::kXmlOutputFile);
    if (!prepared) return setting_failure(context, prepared.error());
    junit_file.emplace(std::move(prepared.value()));
  }
  auto [tests, benchmarks] = plan_run(selection.cases, options);

  ScheduleSettings settings;
  settings.case_settings.capture = options.capture;
  settings.case_settings.thresholds = options.time_thresholds;
  settings.case_settings.ensure_time = options.ensure_time;
  settings.fail_fast = options.fail_fast;
  settings.slow_notice_after = context.slow_notice_after;
  settings.stack_size = case_stack_size(options.min_stack);
  settings.interruption = context.interruption;
  request_backtraces(options.backtrace);

  const bool supervised =
      context.worker_processes && !options.force_run_in_process && !options.in_process_by_setting;
  // In worker processes, capture is done by their descriptors.
  std::optional<CaptureScope> capture;
  if (options.capture && !supervised) capture.emplace();
  HeldLines held(context, options.capture);
  // Declared after the capture scope: cases left running by a stop end, or
  // are left running, before the standard streams stop routing.
  std::optional<SchedulerHold> scheduler_hold;
  std::optional<Supervisor> supervisor;
  if (supervised) {
    if (options.timeout_seconds) settings.timeout = std::chrono::seconds(*options.timeout_seconds);
    supervisor.emplace(std::move(settings));
  } else {
    scheduler_hold.emplace(std::move(settings), options.capture);
  }
  auto schedule = [&](const std::vector<PlannedCase>& plan, std::size_t count, Coordinator& coordinator) {
    return supervisor ? supervisor->run(plan, count, coordinator)
                      : scheduler_hold->scheduler().run(plan, count, coordinator);
  };

  // Each round is reported whole, as a run of its own; a run without the
  // repeat setting is one round.
  JunitCollector junit_results;
  Rounds rounds;
  Result<ScheduleEnd> ran = ScheduleEnd::Completed;
  for (;;) {
    std::unique_ptr<Reporter> reporter =
        make_reporter(options.format, context.out, console_settings(options, context, workers));
    if (junit_file) reporter = std::make_unique<TeeReporter>(std::move(reporter), junit_results);
    Coordinator coordinator(*reporter, context.out, log ? &*log : nullptr, held.buffer());
    auto start = std::chrono::steady_clock::now();
    for (Listener* listener : added_listeners()) listener->run_started(selection.cases.size());
    reporter->run_started(selection.cases.size(), seed);
    context.out.flush();
    ran = context.out.fail() ? ScheduleEnd::StoppedByObserver : schedule(tests, workers, coordinator);
    if (ran && ran.value() == ScheduleEnd::Completed && !benchmarks.empty()) {
      ran = schedule(benchmarks, 1, coordinator);
    }
    if (ran && ran.value() == ScheduleEnd::Interrupted && scheduler_hold) scheduler_hold->interrupted();
    if (!ran) break;
    RunCounts& counts = coordinator.counts();
    counts.filtered_out = selection.filtered_out;
    counts.elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now() - start);
    if (ran.value() == ScheduleEnd::StoppedByObserver) {
      // The report or the log can no longer be written, and the run stops.
      // The JUnit file is written elsewhere: it still gets the cases that
      // ran, whole, for the build system that reads it.
      junit_results.run_finished(counts, coordinator.results());
      for (Listener* listener : added_listeners()) listener->run_finished(run_totals_of(counts));
      break;
    }
    reporter->run_finished(counts, coordinator.results());
    context.out.flush();
    for (Listener* listener : added_listeners()) listener->run_finished(run_totals_of(counts));
    rounds.add(coordinator.take_failed());
    if (ran.value() != ScheduleEnd::Completed || !options.repeat ||
        !rounds.another_due(*options.repeat) || context.out.fail()) {
      break;
    }
  }
  held.end();
  context.out.flush();
  // The cases that ran in this process are over (in worker processes, each
  // worker tears down what it set up).
  tear_down(context.err);
  if (!ran) return harness_failure(context, ran.error());
  // A check that failed on a thread outliving its case was shown on the error
  // stream, naming that case; it fails the run all the same.
  int status = !rounds.any_failed() && late_failures_reported() == 0 ? kExitSuccess : kExitFailure;
  if (ran.value() == ScheduleEnd::StoppedByObserver) {
    status = write_failure(context, log && log->failed() ? "io error when writing the log file: "
                                                         : "io error when writing the test report: ");
  } else {
    if (options.repeat) {
      // Machine-readable formats keep their stream to themselves.
      const bool console = options.format == OutputFormat::Pretty || options.format == OutputFormat::Terse;
      rounds.write_summary(console ? context.out : context.err);
      context.out.flush();
    }
    if (context.out.fail()) status = write_failure(context, "io error when writing the test report: ");
  }
  // Whatever became of the console report, the JUnit file holds the run.
  if (junit_file) {
    junit_results.report_to(junit_file->reporter());
    if (Result<void> written = junit_file->finish(); !written) status = setting_failure(context, written.error());
  }
  return status;
}

}  // namespace zarn::harness
