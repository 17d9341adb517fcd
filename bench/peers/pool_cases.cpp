// 1,000 trivial cases that each hand a small job to a pool of threads and
// wait for its answer, for what a pool started by the first case that needs
// it, and living as long as the process, costs in worker processes: each
// case that starts it leaves threads running, so its worker retires for a
// fresh one. With POOL_CASES_INLINE=1 the cases do the same job on their own
// thread, for the run it is compared with.
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <future>
#include <mutex>
#include <queue>
#include <string>
#include <thread>
#include <vector>

#include "zarn/harness/check.hpp"
#include "zarn/harness/declare.hpp"
#include "zarn/harness/run_harness.hpp"

namespace {

class Pool {
 public:
  explicit Pool(int threads) {
    for (int i = 0; i < threads; ++i) std::thread([this] { serve(); }).detach();
  }
  int run(std::function<int()> job) {
    std::packaged_task<int()> task(std::move(job));
    std::future<int> answer = task.get_future();
    {
      std::lock_guard lock(mutex_);
      jobs_.push(std::move(task));
    }
    ready_.notify_one();
    return answer.get();
  }

 private:
  void serve() {
    for (;;) {
      std::packaged_task<int()> task;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return !jobs_.empty(); });
        task = std::move(jobs_.front());
        jobs_.pop();
      }
      task();
    }
  }
  std::mutex mutex_;
  std::condition_variable ready_;
  std::queue<std::packaged_task<int()>> jobs_;
};

bool g_inline = false;

int job() { return 6 * 7; }

Pool& shared_pool() {
  static Pool* pool = new Pool(2);
  return *pool;
}

void uses_the_pool() { HARNESS_CHECK((g_inline ? job() : shared_pool().run(&job)) == 42); }

}  // namespace

int main(int argc, char** argv) {
  const char* inline_jobs = std::getenv("POOL_CASES_INLINE");
  g_inline = inline_jobs != nullptr && std::string(inline_jobs) == "1";
  constexpr int kCases = 1000;
  static std::vector<std::string> names;
  names.reserve(kCases);
  std::vector<zarn::harness::TestDescriptor> cases;
  for (int i = 0; i < kCases; ++i) {
    names.push_back("pool_case_" + std::to_string(1000 + i).substr(1));
    cases.push_back(zarn::harness::test(names.back().c_str(), &uses_the_pool));
  }
  return zarn::harness::main(argc, argv, cases);
}
