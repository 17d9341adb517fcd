// Scheduling and capture together: cases on threads of their own, at most the
// worker count at once, each one's output kept apart from the others', and the
// coordinating thread alone seeing the events.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "harness/run/capture.hpp"
#include "zarn/harness/check.hpp"
#include "zarn/harness/declare.hpp"
#include "zarn/harness/run_harness.hpp"
#include "harness/run/scheduler.hpp"
#include "harness/run/thread_identity.hpp"
#include "tests/support/thread_name.hpp"

namespace {

using zarn::harness::CaseResult;
using zarn::harness::PlannedCase;
using zarn::harness::TestDescriptor;

// Records every event with the thread it arrived on.
class Recorder : public zarn::harness::ScheduleObserver {
 public:
  void started(const TestDescriptor& test) override {
    note_thread();
    events.push_back("start " + std::string(test.name));
  }
  void still_running(const TestDescriptor& test, unsigned seconds) override {
    note_thread();
    events.push_back("slow " + std::string(test.name) + " " + std::to_string(seconds));
  }
  bool finished(CaseResult result) override {
    note_thread();
    events.push_back("end " + std::string(result.test->name));
    results.push_back(std::move(result));
    return true;
  }
  void quiet() override {
    note_thread();
    ++quiet_calls;
  }

  std::vector<std::string> events;
  std::vector<CaseResult> results;
  int quiet_calls = 0;
  bool all_on_one_thread = true;

 private:
  void note_thread() {
    if (thread_ == std::thread::id()) thread_ = std::this_thread::get_id();
    if (thread_ != std::this_thread::get_id()) all_on_one_thread = false;
  }
  std::thread::id thread_;
};

// Each case prints its own name, through every printing facility, many times
// and in small pieces, so that any mixing between parallel cases shows.
template <int N>
void prints_own_name() {
  std::string name(zarn::harness::current_thread_name());
  for (int i = 0; i < 200; ++i) {
    std::cout << name << '\n';
    std::cerr << name << '\n';
    zarn::harness::out() << name << '\n';
    if (i % 50 == 0) std::this_thread::yield();
  }
}

std::atomic<int> g_running{0};
std::atomic<int> g_most_running{0};
std::atomic<int> g_hoped_for{1};
// Stays until as many cases as hoped for run beside it (or a while has
// passed, for the last ones), so that the most seen at once is the limit.
void counts_concurrency() {
  int now = ++g_running;
  int most = g_most_running.load();
  while (now > most && !g_most_running.compare_exchange_weak(most, now)) {
  }
  auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  while (g_running.load() < g_hoped_for.load() && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  --g_running;
}

// Waits until the system knows its thread by the case's name (as much of it
// as the system keeps), or a generous while; then fails if it never did.
void waits_for_its_system_name() {
  const std::string expected = test_support::as_system_keeps(std::string(zarn::harness::current_thread_name()));
  std::string name;
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < give_up) {
    name = test_support::system_thread_name();
    if (expected == name) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  zarn::harness::fail("the system still calls the thread '" + name + "'");
}

// How a run ended, which the system must not have refused.
zarn::harness::ScheduleEnd ended(const zarn::harness::Result<zarn::harness::ScheduleEnd>& run) {
  zarn::harness::check(run.ok(), "the system refused the run", run.ok() ? std::string() : run.error());
  return run.ok() ? run.value() : zarn::harness::ScheduleEnd::StoppedByObserver;
}

void fails_at_once() { zarn::harness::fail("first failure"); }
void sleeps_a_while() { std::this_thread::sleep_for(std::chrono::milliseconds(150)); }
void passes() {}

std::vector<PlannedCase> plan_of(const std::vector<TestDescriptor>& cases) {
  std::vector<PlannedCase> plan;
  for (const TestDescriptor& test : cases) plan.push_back({&test, PlannedCase::Plan::Run});
  return plan;
}

void parallel_cases_capture_only_their_own_output() {
  const std::vector<TestDescriptor> cases = {
      zarn::harness::test("case_a", &prints_own_name<0>), zarn::harness::test("case_b", &prints_own_name<1>),
      zarn::harness::test("case_c", &prints_own_name<2>), zarn::harness::test("case_d", &prints_own_name<3>),
      zarn::harness::test("case_e", &prints_own_name<4>), zarn::harness::test("case_f", &prints_own_name<5>),
  };
  zarn::harness::CaptureScope capture;
  zarn::harness::Scheduler scheduler({});
  Recorder recorder;
  const zarn::harness::ScheduleEnd end = ended(scheduler.run(plan_of(cases), 4, recorder));
  zarn::harness::check(end == zarn::harness::ScheduleEnd::Completed, "completed");
  zarn::harness::check_eq(recorder.results.size(), cases.size(), "every case reported");
  zarn::harness::check(recorder.all_on_one_thread, "events arrive on the coordinating thread only");
  for (const CaseResult& result : recorder.results) {
    std::string own = std::string(result.test->name) + '\n';
    std::string expected;
    for (int i = 0; i < 600; ++i) expected += own;
    zarn::harness::check_eq(result.captured, expected, result.test->name);
  }
}

void at_most_worker_count_cases_run_at_once() {
  std::vector<TestDescriptor> cases;
  for (int i = 0; i < 12; ++i) cases.push_back(zarn::harness::test("counts_concurrency", &counts_concurrency));
  for (std::size_t workers : {1, 3}) {
    g_most_running = 0;
    g_hoped_for = static_cast<int>(workers);
    zarn::harness::Scheduler scheduler({});
    Recorder recorder;
    ended(scheduler.run(plan_of(cases), workers, recorder));
    zarn::harness::check_eq(recorder.results.size(), cases.size(), "every case reported");
    zarn::harness::check_eq(static_cast<std::size_t>(g_most_running.load()), workers, "most cases at once");
  }
}

void one_worker_reports_in_order_and_ignored_cases_do_not_run() {
  const std::vector<TestDescriptor> cases = {
      zarn::harness::test("first", &sleeps_a_while),
      zarn::harness::ignored("second", &fails_at_once),
      zarn::harness::test("third", &passes),
  };
  std::vector<PlannedCase> plan = plan_of(cases);
  plan[1].plan = PlannedCase::Plan::ReportIgnored;
  zarn::harness::Scheduler scheduler({});
  Recorder recorder;
  ended(scheduler.run(plan, 1, recorder));
  const std::vector<std::string> expected = {"start first", "end first",  "start second",
                                             "end second",  "start third", "end third"};
  zarn::harness::check(recorder.events == expected, "each case starts after the previous one ended");
  zarn::harness::check(recorder.results[1].outcome == zarn::harness::Outcome::Ignored, "ignored case reported ignored");
  zarn::harness::check(recorder.results[1].captured.empty(), "ignored case did not run");
}

void fail_fast_starts_nothing_after_a_failure() {
  const std::vector<TestDescriptor> cases = {
      zarn::harness::test("fails", &fails_at_once),
      zarn::harness::test("later_a", &sleeps_a_while),  // still running when the failure arrives
      zarn::harness::test("later_b", &passes),
  };
  for (std::size_t workers : {1, 2}) {
    zarn::harness::ScheduleSettings settings;
    settings.fail_fast = true;
    zarn::harness::Scheduler scheduler(settings);
    Recorder recorder;
    const zarn::harness::ScheduleEnd end = ended(scheduler.run(plan_of(cases), workers, recorder));
    zarn::harness::check(end == zarn::harness::ScheduleEnd::StoppedAtFailure, "stopped");
    bool later_b_started = std::find(recorder.events.begin(), recorder.events.end(), "start later_b") !=
                           recorder.events.end();
    zarn::harness::check(!later_b_started, "no case starts after the failure is known");
  }
}

void slow_cases_are_noticed_once_with_several_workers() {
  const std::vector<TestDescriptor> cases = {
      zarn::harness::test("slow", &sleeps_a_while),
      zarn::harness::test("quick", &passes),
  };
  for (std::size_t workers : {1, 2}) {
    zarn::harness::ScheduleSettings settings;
    settings.slow_notice_after = std::chrono::milliseconds(30);
    zarn::harness::Scheduler scheduler(settings);
    Recorder recorder;
    ended(scheduler.run(plan_of(cases), workers, recorder));
    auto notices = std::count_if(recorder.events.begin(), recorder.events.end(),
                                 [](const std::string& event) { return event.rfind("slow slow", 0) == 0; });
    zarn::harness::check_eq(static_cast<std::size_t>(notices), workers == 1 ? std::size_t{0} : std::size_t{1},
                      workers == 1 ? "one worker: no notice" : "several workers: one notice");
  }
}

// A case's thread has its name for the system's tools, shortened to what the
// system keeps, under one worker and several; the observer hears each time
// the coordinator is about to wait for a case.
void cases_get_their_system_name_and_quiet_is_heard() {
  const std::vector<TestDescriptor> cases = {
      zarn::harness::test("waits_for_its_system_name_a_long_name", &waits_for_its_system_name),
      zarn::harness::test("short", &waits_for_its_system_name),
      zarn::harness::test("slow", &sleeps_a_while),
  };
  for (std::size_t workers : {1, 2}) {
    zarn::harness::ScheduleSettings settings;
    zarn::harness::Scheduler scheduler(settings);
    Recorder recorder;
    ended(scheduler.run(plan_of(cases), workers, recorder));
    for (const CaseResult& result : recorder.results) {
      zarn::harness::check(result.outcome == zarn::harness::Outcome::Passed, "named", result.captured);
    }
    zarn::harness::check(recorder.quiet_calls > 0, "quiet is heard before the coordinator waits");
    zarn::harness::check(recorder.all_on_one_thread, "quiet comes on the coordinating thread");
  }
}

constexpr zarn::harness::TestDescriptor tests[] = {
    zarn::harness::test("cases_get_their_system_name_and_quiet_is_heard", &cases_get_their_system_name_and_quiet_is_heard),
    zarn::harness::test("parallel_cases_capture_only_their_own_output", &parallel_cases_capture_only_their_own_output),
    zarn::harness::test("at_most_worker_count_cases_run_at_once", &at_most_worker_count_cases_run_at_once),
    zarn::harness::test("one_worker_reports_in_order_and_ignored_cases_do_not_run",
                  &one_worker_reports_in_order_and_ignored_cases_do_not_run),
    zarn::harness::test("fail_fast_starts_nothing_after_a_failure", &fail_fast_starts_nothing_after_a_failure),
    zarn::harness::test("slow_cases_are_noticed_once_with_several_workers",
                  &slow_cases_are_noticed_once_with_several_workers),
};

}  // namespace

int main(int argc, char** argv) { return zarn::harness::main(argc, argv, tests); }
