// What a process of its own costs on this machine, before any harness: the
// floor under every design that runs cases in worker processes. In rounds, a
// small process forks one child, or two one after the other as the harness
// forks its two workers, and each child writes when it first ran and exits;
// then a child reads, or writes, every page of a 4 MiB block its parent had
// filled. Prints the medians, in milliseconds:
//   fork call        how long fork() took in the parent;
//   child runs       from before fork() to the child's first instruction;
//   whole cycle      from before the first fork() to every child reaped;
//   a page read      per page first read in the child (a copy of the parent's);
//   a page written   per page first written in the child (copied on write).
// Usage: bare_fork [ROUNDS]   (default 41)
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

double now_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

constexpr std::size_t kBlock = std::size_t{4} << 20;
constexpr std::size_t kPage = 4096;

enum class Touch { Nothing, Read, Write };

struct Cycle {
  double fork_call = 0;
  double child_runs = 0;  // the last child's
  double whole = 0;
  double touched = 0;  // the child's time over the block, per page
};

// Forks `children` children one after the other; each reports through a pipe
// when it first ran and how long touching the block took.
Cycle cycle(int children, Touch touch, volatile char* block) {
  int ends[2];
  if (pipe(ends) != 0) std::exit(1);
  Cycle result;
  const double start = now_ms();
  for (int i = 0; i < children; ++i) {
    const double before = now_ms();
    const pid_t pid = fork();
    if (pid < 0) std::exit(1);
    if (pid == 0) {
      const double ran = now_ms();
      long sum = 0;
      for (std::size_t at = 0; touch != Touch::Nothing && at < kBlock; at += kPage) {
        if (touch == Touch::Read) sum += block[at];
        else block[at] = 2;
      }
      const double times[2] = {ran - start, (now_ms() - ran) / (kBlock / kPage)};
      if (write(ends[1], times, sizeof times) != sizeof times) _exit(1);
      _exit(static_cast<int>(sum & 1));
    }
    if (i == 0) result.fork_call = now_ms() - before;
  }
  close(ends[1]);
  double times[2];
  while (read(ends[0], times, sizeof times) == sizeof times) {
    result.child_runs = std::max(result.child_runs, times[0]);
    result.touched = times[1];
  }
  close(ends[0]);
  while (wait(nullptr) > 0) {
  }
  result.whole = now_ms() - start;
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 41;
  void* mapped = mmap(nullptr, kBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return 1;
  auto* block = static_cast<char*>(mapped);
  std::memset(block, 1, kBlock);
  std::vector<double> one_fork, one_runs, one_whole, two_runs, two_whole, read_page, write_page;
  for (int round = 0; round < rounds; ++round) {
    const Cycle one = cycle(1, Touch::Nothing, block);
    one_fork.push_back(one.fork_call);
    one_runs.push_back(one.child_runs);
    one_whole.push_back(one.whole);
    const Cycle two = cycle(2, Touch::Nothing, block);
    two_runs.push_back(two.child_runs);
    two_whole.push_back(two.whole);
    read_page.push_back(cycle(1, Touch::Read, block).touched);
    write_page.push_back(cycle(1, Touch::Write, block).touched);
  }
  std::printf("rounds %d\n", rounds);
  std::printf("one child:  fork call %.3f ms, child runs %.3f ms, whole cycle %.3f ms\n", median(one_fork),
              median(one_runs), median(one_whole));
  std::printf("two children: the second runs %.3f ms, whole cycle %.3f ms\n", median(two_runs),
              median(two_whole));
  std::printf("in a child: a page read %.1f us, a page written %.1f us\n", median(read_page) * 1e3,
              median(write_page) * 1e3);
}
