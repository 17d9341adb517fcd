// What the harness keeps per thread (the harness's streams, the case a thread
// belongs to, the log its checks go to) is released as each thread ends, and
// many short threads that a case starts, each printing and checking, leave
// the process sound. The second held thread_local objects with destructors,
// which under mingw-w64's emulated thread-local storage were destroyed after
// their storage was freed: the heap was corrupted within a few hundred
// threads, and the run crashed or hung on the heap's lock.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"
#include "zarn/harness/output.hpp"
#include "harness/run/thread_owned.hpp"

namespace {

std::atomic<int> g_made{0};
std::atomic<int> g_released{0};

struct Counted {
  Counted() { g_made.fetch_add(1); }
  ~Counted() { g_released.fetch_add(1); }
  std::string text = "a value with a heap buffer of its own, longer than any small-string buffer";
};

struct CountedTag;
using Owned = zarn::harness::ThreadOwned<Counted, CountedTag>;

}  // namespace

HARNESS_CASE(a_threads_value_is_made_once_and_released_when_it_ends) {
  g_made = 0;
  g_released = 0;
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([i] {
      if (i % 2 == 0) return;  // never asks: nothing to make or release
      Counted& first = Owned::get();
      HARNESS_CHECK(&Owned::get() == &first);
      HARNESS_CHECK(Owned::find() == &first);
    });
  }
  for (std::thread& thread : threads) thread.join();
  HARNESS_CHECK(g_made.load() == 4);
  HARNESS_CHECK(g_released.load() == 4);
  HARNESS_CHECK(Owned::find() == nullptr);
}

HARNESS_CASE(many_threads_a_case_starts_print_and_check_one_after_another) {
  constexpr int kThreads = 300;
  for (int i = 0; i < kThreads; ++i) {
    std::thread thread([i] {
      zarn::harness::out() << "thread " << i << '\n';
      HARNESS_CHECK(i >= 0);
    });
    thread.join();
  }
  zarn::harness::out() << "all " << kThreads << " ended\n";
}
