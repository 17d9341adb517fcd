// The floor for a harness that starts every case on a thread of its own: N
// trivial cases, each on a new thread, at most two at once (a new one starts
// as soon as one ends), and one line of result. Usage: thread_per_case N
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kWorkers = 2;
volatile int sink = 0;
void trivial_case(int i) { sink = i; }

std::mutex lock;
std::condition_variable ended;
std::vector<int> finished_lanes;

}  // namespace

int main(int argc, char** argv) {
  const int cases = argc > 1 ? std::atoi(argv[1]) : 0;
  std::thread lanes[kWorkers];
  int started = 0;
  int passed = 0;
  auto start = [&](int lane) {
    const int index = started++;
    lanes[lane] = std::thread([lane, index] {
      trivial_case(index);
      std::lock_guard<std::mutex> hold(lock);
      finished_lanes.push_back(lane);
      ended.notify_one();
    });
  };
  for (int lane = 0; lane < kWorkers && started < cases; ++lane) start(lane);
  while (passed < cases) {
    std::unique_lock<std::mutex> hold(lock);
    ended.wait(hold, [] { return !finished_lanes.empty(); });
    const int lane = finished_lanes.back();
    finished_lanes.pop_back();
    hold.unlock();
    lanes[lane].join();
    ++passed;
    if (started < cases) start(lane);
  }
  std::printf("%d passed\n", passed);
  return 0;
}
