// A registry whose cases try to disturb each other and the report: they leave
// the standard streams in odd formatting and error states, and print from
// threads they start. Declared out of name order on purpose: the run sorts.
#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <iomanip>
#include <iostream>
#include <locale>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "zarn/harness/declare.hpp"
#include "zarn/harness/run_harness.hpp"

namespace {

// Groups digits by threes with a comma, so that a leaked locale shows.
struct Grouping : std::numpunct<char> {
  char do_thousands_sep() const override { return ','; }
  std::string do_grouping() const override { return "\3"; }
};

void sort_c() {}
void sort_b() {}
void sort_a() {}

void threads_std_thread_prints() {
  std::thread helper([] { std::cout << "from a std::thread helper\n"; });
  helper.join();
}

void* pthread_body(void*) {
  std::cerr << "from a raw pthread helper\n";
  return nullptr;
}

void threads_pthread_prints() {
  pthread_t helper;
  if (pthread_create(&helper, nullptr, &pthread_body, nullptr) != 0) return;
  pthread_join(helper, nullptr);
}

// A small pool made by the case: its workers are threads of the case, and so
// are threads that those workers start.
void threads_pool_prints() {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<std::function<void()>> jobs;
  bool closing = false;
  std::vector<std::thread> workers;
  for (int i = 0; i < 2; ++i) {
    workers.emplace_back([&] {
      for (;;) {
        std::unique_lock lock(mutex);
        ready.wait(lock, [&] { return closing || !jobs.empty(); });
        if (jobs.empty()) return;
        auto job = std::move(jobs.front());
        jobs.pop_front();
        lock.unlock();
        job();
      }
    });
  }
  {
    std::lock_guard lock(mutex);
    jobs.emplace_back([] { std::cout << "pool job one\n"; });
    jobs.emplace_back([] { std::thread([] { std::cout << "pool job two, nested\n"; }).join(); });
    closing = true;
  }
  ready.notify_all();
  for (std::thread& worker : workers) worker.join();
}

void stream_a_sets_formatting() {
  std::cout << std::hex << std::showbase << std::uppercase << std::setfill('*') << std::left;
  std::cout.width(9);
  std::cout.precision(2);
  std::cout.setf(std::ios::fixed, std::ios::floatfield);
  std::cerr << std::oct;
  std::cout.imbue(std::locale(std::cout.getloc(), new Grouping));
}

void stream_b_sets_error_state() {
  std::cout.setstate(std::ios::badbit);
  std::cerr.setstate(std::ios::failbit);
}

void stream_c_prints_after() {
  std::cout << 12 << ' ' << 3.14159 << ' ' << 1234567 << '\n';
  std::cerr << "err " << 255 << '\n';
}

// Prints 400 KiB that name the case on every line, in one write: six of them
// are more than a worker process keeps in its output file at once.
template <int N>
void bulk_prints() {
  std::string text;
  for (int line = 0; line < 20000; ++line) {
    text += "bulk " + std::to_string(N) + " line " + std::to_string(line) + '\n';
  }
  std::cout << text << std::flush;
}

constexpr zarn::harness::TestDescriptor tests[] = {
    zarn::harness::test("bulk_0", &bulk_prints<0>),
    zarn::harness::test("bulk_1", &bulk_prints<1>),
    zarn::harness::test("bulk_2", &bulk_prints<2>),
    zarn::harness::test("bulk_3", &bulk_prints<3>),
    zarn::harness::test("bulk_4", &bulk_prints<4>),
    zarn::harness::test("bulk_5", &bulk_prints<5>),
    zarn::harness::test("threads_std_thread_prints", &threads_std_thread_prints),
    zarn::harness::test("threads_pthread_prints", &threads_pthread_prints),
    zarn::harness::test("threads_pool_prints", &threads_pool_prints),
    zarn::harness::test("stream_c_prints_after", &stream_c_prints_after),
    zarn::harness::test("stream_b_sets_error_state", &stream_b_sets_error_state),
    zarn::harness::test("stream_a_sets_formatting", &stream_a_sets_formatting),
    zarn::harness::test("sort_c", &sort_c),
    zarn::harness::test("sort_b", &sort_b),
    zarn::harness::test("sort_a", &sort_a),
};

}  // namespace

int main(int argc, char** argv) { return zarn::harness::main(argc, argv, tests); }
