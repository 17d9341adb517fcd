// The floor for a harness that starts every case on a thread of its own: the
// cases, each on a new thread, at most `workers` at once (a new one starts as
// soon as one ends), and one line of result. Shared by the floor programs,
// which differ only in their case bodies.
#pragma once

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace peers {

// Runs body(0) .. body(cases - 1) and prints how many passed.
template <typename Body>
int run_thread_per_case(int cases, int workers, Body body) {
  std::mutex lock;
  std::condition_variable ended;
  std::vector<int> finished_lanes;
  std::vector<std::thread> lanes(static_cast<std::size_t>(workers));
  int started = 0;
  int passed = 0;
  auto start = [&](int lane) {
    const int index = started++;
    lanes[static_cast<std::size_t>(lane)] = std::thread([&, lane, index] {
      body(index);
      std::lock_guard<std::mutex> hold(lock);
      finished_lanes.push_back(lane);
      ended.notify_one();
    });
  };
  for (int lane = 0; lane < workers && started < cases; ++lane) start(lane);
  while (passed < cases) {
    std::unique_lock<std::mutex> hold(lock);
    ended.wait(hold, [&] { return !finished_lanes.empty(); });
    const int lane = finished_lanes.back();
    finished_lanes.pop_back();
    hold.unlock();
    lanes[static_cast<std::size_t>(lane)].join();
    ++passed;
    if (started < cases) start(lane);
  }
  std::printf("%d passed\n", passed);
  return 0;
}

}  // namespace peers
