// A worker process's loop.
#include "harness/run/worker.hpp"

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
#include "harness/platform/thread_state.hpp"
#include "harness/platform/worker_process.hpp"
#include "harness/report/report_buffer.hpp"
#include "harness/run/capture.hpp"
#include "harness/run/setups.hpp"
#include "harness/run/thread_identity.hpp"
#include "harness/run/worker_protocol.hpp"

namespace zarn::harness {

namespace {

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

// The worker's loop and what it keeps between cases. The loop runs on the
// cases' own thread, so that handing a case over and hearing it end costs
// no switch between threads; a case that ends that thread leaves its answer
// owed, and the loop goes on from there on a new thread.
class CaseLoop {
 public:
  CaseLoop(const WorkerSettings& settings, int requests, int answers, std::streambuf* log)
      : settings_(settings), requests_(requests), answers_(answers), log_(log), board_(*settings.board) {
    // Taken before any case runs; the worker's pipes are its own.
    const int kept[] = {requests, answers};
    state_.save(kept);
  }

  // Runs the loop on threads of the cases' stack size until there is no more
  // to do.
  void serve() {
    const platform::ThreadStart start{&CaseLoop::serve_on_thread, this};
    do {
      platform::ThreadHandle thread;
      if (Result<void> started = platform::start_thread(thread, start, settings_.stack_size); !started) {
        // Before the first answer: the run ends before any case's line is
        // begun.
        worker_protocol::write_thread_refused(message_, settings_.mark, started.error());
        send(answers_, message_);
        return;
      }
      thread.join();
    } while (owed_);
  }

 private:
  static void serve_on_thread(void* raw) { static_cast<CaseLoop*>(raw)->serve_here(); }

  void serve_here() {
    if (!ready_) {
      ready_ = true;
      worker_protocol::write_ready(message_, settings_.mark);
      if (!send(answers_, message_)) return;
      board_.keep_only(settings_.slot);
    }
    if (owed_) {
      owed_ = false;
      if (!answer()) return;
    }
    const platform::ThreadState fresh;
    for (;;) {
      if (settings_.capture && output_end_ >= worker_protocol::kOutputRestart &&
          board_.output_taken(settings_.slot) == output_end_) {
        platform::empty_standard_output();
        output_end_ = 0;
      }
      board_.set_output_start(settings_.slot, output_end_);
      if (!board_.claim(settings_.slot, position_)) return;
      planned_ = &(*settings_.plan)[position_];
      if (planned_->plan == PlannedCase::Plan::ReportIgnored) {
        worker_protocol::write_ignored(message_, settings_.mark, position_);
        if (!send(answers_, message_)) return;
        continue;
      }
      if (settings_.gated) {
        worker_protocol::write_starting(message_, settings_.mark, position_);
        char go = 0;
        if (!send(answers_, message_) || !platform::read_all(requests_, &go, 1)) return;
      }
      run_one();
      fresh.put_back();
      if (!answer()) return;
    }
  }

  void run_one() {
    name_current_thread(planned_->test->name);
    platform::set_os_thread_name(planned_->test->name);
    // A case that ends its own thread never returns here: this reports it as
    // the thread unwinds, on that thread, so that its notice names the case.
    struct Ending {
      CaseLoop& loop;
      std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
      bool returned = false;
      ~Ending() {
        if (!returned) {
          loop.result_ = thread_ended_result(*loop.planned_->test, nullptr,
                                             std::chrono::steady_clock::now() - started);
          loop.threads_left_ = 0;
          loop.owed_ = true;
        }
      }
    } ending{*this};
    result_ = run_case(*planned_->test,
                       planned_->plan == PlannedCase::Plan::Measure ? CaseMode::Measure : CaseMode::Run,
                       settings_.case_settings, nullptr);
    threads_left_ = threads_left_by_last_case();
    ending.returned = true;
  }

  // Puts back what the case changed and answers for it. False when the
  // worker is done: it cannot answer, or must retire.
  bool answer() {
    end_case_printing(log_);
    // A case that let go of the worker's pipes, or put files of its own under
    // their numbers, leaves the worker nothing to answer on that it can
    // trust: it ends, and the coordinator fails the case for that.
    if (!state_.kept_descriptors_intact()) {
      board_.set_lost_channel(settings_.slot);
      return false;
    }
    state_.put_back();
    locales_.put_back();
    // What cannot be put back surely ends this worker after its answer: the
    // next case then starts in a fresh one.
    const bool retire = threads_left_ != 0 || state_.lasting_change() != nullptr;
    const std::uint64_t output_start = output_end_;
    if (settings_.capture) output_end_ = platform::standard_output_offset();
    // Before the answer goes, so that no worker claims a case once the
    // coordinator could know of the failure.
    if (settings_.fail_fast && is_failure(result_.outcome)) board_.stop();
    worker_protocol::write_result(message_, settings_.mark, position_, result_, {output_start, output_end_});
    result_ = CaseResult();
    if (!send(answers_, message_)) return false;
    if (retire) {
      board_.leave(settings_.slot);
      return false;
    }
    return true;
  }

  const WorkerSettings& settings_;
  const int requests_;
  const int answers_;
  std::streambuf* const log_;
  CaseBoard& board_;
  platform::ProcessState state_;
  const Locales locales_;
  std::string message_;
  bool ready_ = false;
  // A case ended its thread: its answer is owed by the next thread.
  bool owed_ = false;
  std::uint64_t output_end_ = 0;
  std::uint64_t position_ = 0;
  const PlannedCase* planned_ = nullptr;
  CaseResult result_;
  std::size_t threads_left_ = 0;
};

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
  CaseLoop loop(settings, requests, answers, &err_buffer);
  loop.serve();
}

void run_worker(const WorkerSettings& settings, int requests, int answers) {
  platform::leave_interruptions_to_coordinator();
  serve_cases(settings, requests, answers);
  // The worker is done with cases: the tear-downs of what was set up in it.
  tear_down(std::cerr);
}

}  // namespace zarn::harness
