// The scheduler's contract, held by both ways of running a case (a thread of
// this process, a worker process): at most the worker count at once, each
// case's output kept apart from the others', the order and stop rules, the
// notices, a refused thread named as such, and the coordinating thread alone
// seeing the events.
#include <algorithm>
#include <cfenv>
#include <chrono>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "harness/run/capture.hpp"
#include "zarn/harness/check.hpp"
#include "zarn/harness/context.hpp"
#include "zarn/harness/declare.hpp"
#include "zarn/harness/run_harness.hpp"
#include "harness/run/scheduler.hpp"
#include "harness/run/supervisor.hpp"
#include "harness/run/thread_identity.hpp"
#include "tests/support/thread_name.hpp"

#ifndef _WIN32
#include <pthread.h>
#include <signal.h>
#endif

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
void sleeps_a_moment() { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }
void passes() {}

// What a case may change on its own thread, and what the next case on that
// thread must not find: one case after another may share a thread.
void spoils_its_thread() {
  std::fesetround(FE_UPWARD);
#ifndef _WIN32
  sigset_t blocked;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGUSR2);
  pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
#endif
}

void finds_its_thread_as_new() {
  HARNESS_CHECK(std::fegetround() == FE_TONEAREST);
#ifndef _WIN32
  sigset_t mask;
  pthread_sigmask(SIG_SETMASK, nullptr, &mask);
  HARNESS_CHECK(sigismember(&mask, SIGUSR2) == 0);
#endif
}

// The two ways of running a case, each test's table. The workers here must
// be copies of this process, which find the test's own table of cases where
// it was left: where a worker is the program started again (Windows), it
// finds only the registry's cases. A case here runs on a thread of its own,
// so its workers are forked from a process with several threads, which
// ThreadSanitizer cannot follow. In both, the contract is held here on threads
// only, and the whole-process probes hold it in worker processes.
enum class Way { Threads, Workers };
#if defined(_WIN32) || defined(__SANITIZE_THREAD__)
#define WORKERS_CAN_BE_FORKED_HERE 0
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define WORKERS_CAN_BE_FORKED_HERE 0
#endif
#endif
#ifndef WORKERS_CAN_BE_FORKED_HERE
#define WORKERS_CAN_BE_FORKED_HERE 1
#endif
#if WORKERS_CAN_BE_FORKED_HERE
constexpr Way kWays[] = {Way::Threads, Way::Workers};
#else
constexpr Way kWays[] = {Way::Threads};
#endif
const char* name_of(Way way) { return way == Way::Threads ? "on threads" : "in worker processes"; }

zarn::harness::Result<zarn::harness::ScheduleEnd> schedule(Way way, const zarn::harness::ScheduleSettings& settings,
                                                         const std::vector<PlannedCase>& plan, std::size_t workers,
                                                         Recorder& recorder) {
  if (way == Way::Threads) {
    // Capture by thread is set up by the run while its cases run here.
    std::optional<zarn::harness::CaptureScope> capture;
    if (settings.case_settings.capture) capture.emplace();
    zarn::harness::Scheduler scheduler(settings);
    return scheduler.run(plan, workers, recorder);
  }
  zarn::harness::Supervisor supervisor(settings);
  return supervisor.run(plan, workers, recorder);
}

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
  for (Way way : kWays) {
    HARNESS_INFO(name_of(way));
    Recorder recorder;
    const zarn::harness::ScheduleEnd end = ended(schedule(way, {}, plan_of(cases), 4, recorder));
    HARNESS_CHECK(end == zarn::harness::ScheduleEnd::Completed);
    HARNESS_CHECK(recorder.results.size() == cases.size());
    HARNESS_CHECK(recorder.all_on_one_thread);
    for (const CaseResult& result : recorder.results) {
      std::string own = std::string(result.test->name) + '\n';
      std::string expected;
      for (int i = 0; i < 600; ++i) expected += own;
      zarn::harness::check_eq(result.captured, expected, result.test->name);
    }
  }
}

// What the observer sees running at once: a case is reported as started
// once it has a place to run, and each case waits for that here (its output
// is not captured), so that the most seen is the most that ran.
void at_most_worker_count_cases_run_at_once() {
  std::vector<TestDescriptor> cases;
  for (int i = 0; i < 12; ++i) cases.push_back(zarn::harness::test("sleeps_a_moment", &sleeps_a_moment));
  for (Way way : kWays) {
    for (std::size_t workers : {1, 3}) {
      HARNESS_INFO(name_of(way) << ", " << workers << " at once");
      zarn::harness::ScheduleSettings settings;
      settings.case_settings.capture = false;
      Recorder recorder;
      ended(schedule(way, settings, plan_of(cases), workers, recorder));
      HARNESS_CHECK(recorder.results.size() == cases.size());
      std::size_t running = 0;
      std::size_t most = 0;
      for (const std::string& event : recorder.events) {
        if (event.rfind("start ", 0) == 0) most = std::max(most, ++running);
        if (event.rfind("end ", 0) == 0) --running;
      }
      HARNESS_CHECK(most == workers);
    }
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
  for (Way way : kWays) {
    HARNESS_INFO(name_of(way));
    Recorder recorder;
    ended(schedule(way, {}, plan, 1, recorder));
    const std::vector<std::string> expected = {"start first", "end first",  "start second",
                                               "end second",  "start third", "end third"};
    HARNESS_CHECK(recorder.events == expected);
    HARNESS_REQUIRE(recorder.results.size() == 3u);
    HARNESS_CHECK(recorder.results[1].outcome == zarn::harness::Outcome::Ignored);
    HARNESS_CHECK(recorder.results[1].captured.empty());
  }
}

void fail_fast_starts_nothing_after_a_failure() {
  const std::vector<TestDescriptor> cases = {
      zarn::harness::test("fails", &fails_at_once),
      zarn::harness::test("later_a", &sleeps_a_while),  // still running when the failure arrives
      zarn::harness::test("later_b", &passes),
  };
  for (Way way : kWays) {
    for (std::size_t workers : {1, 2}) {
      HARNESS_INFO(name_of(way) << ", " << workers << " at once");
      zarn::harness::ScheduleSettings settings;
      settings.fail_fast = true;
      Recorder recorder;
      const zarn::harness::ScheduleEnd end = ended(schedule(way, settings, plan_of(cases), workers, recorder));
      HARNESS_CHECK(end == zarn::harness::ScheduleEnd::StoppedAtFailure);
      HARNESS_CHECK(std::find(recorder.events.begin(), recorder.events.end(), "start later_b") ==
                    recorder.events.end());
    }
  }
}

void slow_cases_are_noticed_once_with_several_workers() {
  const std::vector<TestDescriptor> cases = {
      zarn::harness::test("slow", &sleeps_a_while),
      zarn::harness::test("quick", &passes),
  };
  for (Way way : kWays) {
    for (std::size_t workers : {1, 2}) {
      HARNESS_INFO(name_of(way) << ", " << workers << " at once");
      zarn::harness::ScheduleSettings settings;
      settings.slow_notice_after = std::chrono::milliseconds(30);
      Recorder recorder;
      ended(schedule(way, settings, plan_of(cases), workers, recorder));
      auto notices = std::count_if(recorder.events.begin(), recorder.events.end(),
                                   [](const std::string& event) { return event.rfind("slow slow", 0) == 0; });
      // One case at a time shows its own progress: no notice then.
      HARNESS_CHECK(notices == (workers == 1 ? 0 : 1));
    }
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
  for (Way way : kWays) {
    for (std::size_t workers : {1, 2}) {
      HARNESS_INFO(name_of(way) << ", " << workers << " at once");
      Recorder recorder;
      ended(schedule(way, {}, plan_of(cases), workers, recorder));
      for (const CaseResult& result : recorder.results) {
        zarn::harness::check(result.outcome == zarn::harness::Outcome::Passed, "named", result.captured);
      }
      HARNESS_CHECK(recorder.quiet_calls > 0);
      HARNESS_CHECK(recorder.all_on_one_thread);
    }
  }
}

#ifndef _WIN32
void ends_its_own_thread() { pthread_exit(nullptr); }
#endif

// One case after another on one thread: each finds it as new, and a case
// that ends it leaves a new one for the next.
void each_case_finds_its_thread_as_new() {
  std::vector<TestDescriptor> cases = {
      zarn::harness::test("spoils_its_thread", &spoils_its_thread),
      zarn::harness::test("finds_its_thread_as_new", &finds_its_thread_as_new),
      zarn::harness::test("spoils_its_thread_again", &spoils_its_thread),
  };
#ifndef _WIN32
  cases.push_back(zarn::harness::test("ends_its_own_thread", &ends_its_own_thread));
#endif
  cases.push_back(zarn::harness::test("finds_its_thread_as_new_again", &finds_its_thread_as_new));
  for (Way way : kWays) {
    HARNESS_INFO(name_of(way));
    Recorder recorder;
    ended(schedule(way, {}, plan_of(cases), 1, recorder));
    HARNESS_REQUIRE(recorder.results.size() == cases.size());
    for (const CaseResult& result : recorder.results) {
      if (result.test->name == std::string_view("ends_its_own_thread")) {
        zarn::harness::check_eq(result.message, std::string("the case ended its own thread"), result.test->name);
      } else {
        zarn::harness::check(result.outcome == zarn::harness::Outcome::Passed, result.test->name, result.captured);
      }
    }
  }
}

// A thread the system refuses for a case stops the run with the system's
// reason, named as a refused thread, before any case is reported as started.
void a_refused_thread_stops_the_run_before_any_start() {
  const std::vector<TestDescriptor> cases = {zarn::harness::test("passes", &passes)};
  for (Way way : kWays) {
    HARNESS_INFO(name_of(way));
    zarn::harness::ScheduleSettings settings;
    settings.stack_size = std::size_t{1} << 50;
    Recorder recorder;
    const zarn::harness::Result<zarn::harness::ScheduleEnd> run = schedule(way, settings, plan_of(cases), 1, recorder);
    HARNESS_REQUIRE(!run.ok());
    HARNESS_CHECK(run.error().rfind("failed to spawn thread to run test: ", 0) == 0);
    HARNESS_CHECK(run.error().size() > std::string_view("failed to spawn thread to run test: ").size());
    HARNESS_CHECK(recorder.events.empty());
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
    zarn::harness::test("a_refused_thread_stops_the_run_before_any_start",
                        &a_refused_thread_stops_the_run_before_any_start),
    zarn::harness::test("each_case_finds_its_thread_as_new", &each_case_finds_its_thread_as_new),
};

}  // namespace

int main(int argc, char** argv) { return zarn::harness::main(argc, argv, tests); }
