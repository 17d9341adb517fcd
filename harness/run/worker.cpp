// A worker process's loop.
#include "harness/run/worker.hpp"

#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <iostream>
#include <locale>
#include <string>

#include "harness/platform/interruption.hpp"
#include "harness/platform/output_file.hpp"
#include "harness/platform/process_state.hpp"
#include "harness/platform/thread.hpp"
#include "harness/platform/worker_process.hpp"
#include "harness/report/report_buffer.hpp"
#include "harness/run/capture.hpp"
#include "harness/run/case_thread.hpp"
#include "harness/run/setups.hpp"
#include "harness/run/thread_identity.hpp"
#include "harness/run/worker_protocol.hpp"

namespace zarn::harness {

namespace {

// One case handed to the worker's case thread, and what it hands back.
struct CaseJob {
  const WorkerSettings* settings = nullptr;
  const PlannedCase* planned = nullptr;
  CaseResult result;
  std::size_t threads_left = 0;
  bool thread_ended = false;  // the case ended its thread
  std::atomic<bool> over{false};
};

void run_on_thread(void* raw) {
  CaseJob& job = *static_cast<CaseJob*>(raw);
  name_current_thread(job.planned->test->name);
  platform::set_os_thread_name(job.planned->test->name);
  // A case that ends its own thread never returns here: this reports it as
  // the thread unwinds, on that thread, so that its notice names the case.
  struct Ending {
    CaseJob& job;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    bool returned = false;
    ~Ending() {
      if (!returned) {
        job.result = thread_ended_result(*job.planned->test, nullptr, std::chrono::steady_clock::now() - started);
        job.thread_ended = true;
      }
      job.over.store(true, std::memory_order_release);
      job.over.notify_one();
    }
  } ending{job};
  job.result = run_case(*job.planned->test,
                        job.planned->plan == PlannedCase::Plan::Measure ? CaseMode::Measure : CaseMode::Run,
                        job.settings->case_settings, nullptr);
  job.threads_left = threads_left_by_last_case();
  ending.returned = true;
}

// The buffer behind std::cout, std::cerr and std::clog in a worker: writes
// through the C stream beneath it, as the library's own buffer does while the
// streams are synchronised with stdio, but owned here. The library's buffers
// can be destroyed under the streams (by `sync_with_stdio(false)`), and a
// buffer a case swapped in ends with the case: the worker needs one that
// every case can be given back.
class StdioBuffer : public std::streambuf {
 public:
  explicit StdioBuffer(std::FILE* file) : file_(file) {}

 protected:
  int_type overflow(int_type ch) override {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    return std::fputc(ch, file_) == EOF ? traits_type::eof() : ch;
  }
  std::streamsize xsputn(const char* text, std::streamsize size) override {
    return static_cast<std::streamsize>(std::fwrite(text, 1, static_cast<std::size_t>(size), file_));
  }
  int sync() override { return std::fflush(file_); }

 private:
  std::FILE* file_;
};

// Whatever a case did to the standard streams ends with it: a buffer it
// swapped in is swapped back out before anything is flushed (that buffer may
// have ended with the case), and what it printed through the C library goes
// out now.
void end_case_printing(std::streambuf* log) {
  reset_standard_streams();
  if (std::clog.rdbuf() != log) std::clog.rdbuf(log);
  std::fflush(stdout);
  std::fflush(stderr);
}

// What every case finds as it starts, put back after each: the C and C++
// global locales. The rest of the process's state is the platform's
// (process_state.hpp).
struct Locales {
  std::string c_locale;
  std::locale global;

  Locales() {
    const char* name = std::setlocale(LC_ALL, nullptr);
    c_locale = name != nullptr ? name : "C";
  }
  void put_back() const {
    const char* name = std::setlocale(LC_ALL, nullptr);
    if (name == nullptr || c_locale != name) std::setlocale(LC_ALL, c_locale.c_str());
    if (std::locale() != global) std::locale::global(global);
  }
};

bool send(int answers, const std::string& message) {
  return platform::write_all(answers, message.data(), message.size());
}

}  // namespace

void serve_cases(const WorkerSettings& settings, int requests, int answers) {
  // The coordinator's report is its own: none of it may come out of here.
  forget_held_report();
  if (settings.capture) {
    // Unbuffered, so that what a case prints through the C library lands in
    // its output in the order written, beside what it writes otherwise, and
    // none of it is lost when the case ends the process.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
  }
  // Made once, for the worker's life: cases keep writing after the last one.
  static StdioBuffer out_buffer(stdout);
  static StdioBuffer err_buffer(stderr);
  std::cout.rdbuf(&out_buffer);
  std::cerr.rdbuf(&err_buffer);
  std::clog.rdbuf(&err_buffer);
  route_uncaptured_output(&out_buffer, &err_buffer);
  // Taken before any case runs; the worker's pipes are its own.
  platform::ProcessState state;
  const int kept[] = {requests, answers};
  state.save(kept);
  const Locales locales;
  CaseJob job;
  job.settings = &settings;
  const platform::ThreadStart start{&run_on_thread, &job};
  // Started before the first answer, so that a thread of the cases' stack
  // size refused by the system ends the run before any case's line is begun.
  CaseThread case_thread;
  std::uint64_t output_end = 0;
  std::string message;
  if (Result<void> started = case_thread.start(settings.stack_size, nullptr); !started) {
    worker_protocol::write_thread_refused(message, settings.mark, started.error());
    send(answers, message);
    return;
  }
  worker_protocol::write_ready(message, settings.mark);
  if (!send(answers, message)) return;
  CaseBoard& board = *settings.board;
  board.keep_only(settings.slot);
  std::uint64_t position = 0;
  for (;;) {
    if (settings.capture && output_end >= worker_protocol::kOutputRestart &&
        board.output_taken(settings.slot) == output_end) {
      platform::empty_standard_output();
      output_end = 0;
    }
    board.set_output_start(settings.slot, output_end);
    if (!board.claim(settings.slot, position)) return;
    job.planned = &(*settings.plan)[position];
    if (job.planned->plan == PlannedCase::Plan::ReportIgnored) {
      worker_protocol::write_ignored(message, settings.mark, position);
      if (!send(answers, message)) return;
      continue;
    }
    if (settings.gated) {
      worker_protocol::write_starting(message, settings.mark, position);
      char go = 0;
      if (!send(answers, message) || !platform::read_all(requests, &go, 1)) return;
    }
    // A case that ended its own thread leaves a new one to start.
    if (Result<void> started = case_thread.start(settings.stack_size, nullptr); !started) {
      worker_protocol::write_thread_refused(message, settings.mark, started.error());
      send(answers, message);
      return;
    }
    job.over.store(false, std::memory_order_relaxed);
    case_thread.post(start);
    job.over.wait(false, std::memory_order_acquire);
    if (job.thread_ended) {
      case_thread.join_ended();
      job.thread_ended = false;
    }
    end_case_printing(&err_buffer);
    // A case that let go of the worker's pipes, or put files of its own under
    // their numbers, leaves the worker nothing to answer on that it can
    // trust: it ends, and the coordinator fails the case for that.
    if (!state.kept_descriptors_intact()) {
      board.set_lost_channel(settings.slot);
      return;
    }
    state.put_back();
    locales.put_back();
    // What cannot be put back surely ends this worker after its answer: the
    // next case then starts in a fresh one.
    const bool retire = job.threads_left != 0 || state.lasting_change() != nullptr;
    const std::uint64_t output_start = output_end;
    if (settings.capture) output_end = platform::standard_output_offset();
    // Before the answer goes, so that no worker claims a case once the
    // coordinator could know of the failure.
    if (settings.fail_fast && is_failure(job.result.outcome)) board.stop();
    worker_protocol::write_result(message, settings.mark, position, job.result, {output_start, output_end});
    job.result = CaseResult();
    if (!send(answers, message)) return;
    if (retire) {
      board.leave(settings.slot);
      return;
    }
  }
}

void run_worker(const WorkerSettings& settings, int requests, int answers) {
  platform::leave_interruptions_to_coordinator();
  serve_cases(settings, requests, answers);
  // The worker is done with cases: the tear-downs of what was set up in it.
  tear_down(std::cerr);
}

}  // namespace zarn::harness
