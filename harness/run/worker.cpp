// A worker process's loop.
#include "harness/run/worker.hpp"

#include <cstdio>
#include <iostream>
#include <string>

#include "harness/platform/output_file.hpp"
#include "harness/platform/thread.hpp"
#include "harness/platform/worker_process.hpp"
#include "harness/report/report_buffer.hpp"
#include "harness/run/capture.hpp"
#include "harness/run/result_codec.hpp"
#include "harness/run/thread_identity.hpp"
#include "harness/run/worker_protocol.hpp"

namespace harness {

namespace {

struct CaseThread {
  const WorkerSettings* settings = nullptr;
  worker_protocol::Request request;
  CaseResult result;
};

void do_nothing(void*) {}

void run_on_thread(void* raw) {
  CaseThread& job = *static_cast<CaseThread*>(raw);
  name_current_thread(job.request.test->name);
  job.result = run_case(*job.request.test, job.request.measure != 0 ? CaseMode::Measure : CaseMode::Run,
                        job.settings->case_settings, nullptr);
}

// What the process held for its standard streams when it began serving.
struct StandardStreams {
  std::streambuf* out = std::cout.rdbuf();
  std::streambuf* err = std::cerr.rdbuf();
  std::streambuf* log = std::clog.rdbuf();
};

// Whatever a case did to the standard streams ends with it: what it printed
// through the C library goes out now, and a buffer it swapped in is swapped
// back out.
void end_case_printing(const StandardStreams& original) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(stdout);
  std::fflush(stderr);
  if (std::cout.rdbuf() != original.out) std::cout.rdbuf(original.out);
  if (std::cerr.rdbuf() != original.err) std::cerr.rdbuf(original.err);
  if (std::clog.rdbuf() != original.log) std::clog.rdbuf(original.log);
  reset_standard_streams();
}

bool answer(int answers, std::string& message) {
  std::string framed;
  encode_number(message.size(), framed);
  framed += message;
  return platform::write_all(answers, framed.data(), framed.size());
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
  const StandardStreams original;
  CaseThread job;
  job.settings = &settings;
  platform::ThreadStart start{&run_on_thread, &job};
  platform::ThreadStack stack;
  platform::ThreadHandle thread;
  std::uint64_t output_end = 0;
  std::string message;
  {
    // The first thread maps the stack the cases will share, or is refused.
    const platform::ThreadStart nothing{&do_nothing, nullptr};
    if (Result<void> started = platform::start_thread(thread, stack, nothing, settings.stack_size); !started) {
      encode_number(worker_protocol::kThreadRefused, message);
      encode_text(started.error(), message);
      answer(answers, message);
      return;
    }
    thread.join();
    encode_number(worker_protocol::kReady, message);
    if (!answer(answers, message)) return;
  }
  for (;;) {
    if (!platform::read_all(requests, &job.request, sizeof job.request)) return;
    if (settings.capture && worker_protocol::next_output_start(output_end) != output_end) {
      platform::empty_standard_output();
    }
    message.clear();
    if (Result<void> started = platform::start_thread(thread, stack, start, settings.stack_size); !started) {
      encode_number(worker_protocol::kThreadRefused, message);
      encode_text(started.error(), message);
      answer(answers, message);
      return;
    }
    thread.join();
    end_case_printing(original);
    if (settings.capture) output_end = platform::standard_output_offset();
    encode_number(worker_protocol::kResult, message);
    encode_result(job.result, message);
    encode_number(output_end, message);
    job.result = CaseResult();
    if (!answer(answers, message)) return;
  }
}

}  // namespace harness
