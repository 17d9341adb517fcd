// Cases that misbehave the way a hostile or careless case can, run as a child
// by the probe tests: they crash at the same moment, fork, end their own
// thread, hang, overflow their stack, or leave std::cout pointing at a
// buffer of their own. Each is run by exact name beside the cases it could
// harm.
//
// Settings of the fixture itself:
//   PROBE_BAD_NAME=<name>     the registry is one case of that name instead
//   PROBE_EARLIER_HANDLER=1   a SIGSEGV handler is in place before the
//                             harness's, as a sanitizer's would be
//   PROBE_HANGING_MARK=<path> `hangs` makes this file once its line is out
//   PROBE_ENDINGS=1           the registry is the cases that end the process
//                             their own way or reach for its descriptors,
//                             beside a bystander, instead
//   PROBE_OPENED_FILE=<path>  the file `closes_descriptors_and_opens_a_file`
//                             opens
//   PROBE_PROCESS=1           the registry is the cases that change or attack
//                             the process they run in, instead
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <mutex>
#include <new>
#include <queue>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "zarn/harness/check.hpp"
#include "zarn/harness/declare.hpp"
#include "zarn/harness/failure.hpp"
#include "zarn/harness/run_harness.hpp"

namespace {

void write_through_null() {
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
}

void bystander_prints() { std::cout << "bystander output" << std::endl; }

void fails_plainly() { zarn::harness::fail("this case fails"); }

// Most of a 16 KiB stack in use when the case fails; the failure notice and its
// backtrace need room beyond it.
void fails_with_a_full_frame() {
  volatile char frame[12 * 1024];
  frame[0] = 1;
  if (frame[0] == 1) zarn::harness::fail("this case fails with most of a small stack in use");
}

// Where the cases that crash together meet. In memory shared with every
// process forked from this one, so that they meet whether they run as
// threads of one process or in processes of their own.
struct Meeting {
  std::atomic<int> arrived{0};
  std::atomic<bool> big_output_printed{false};
};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the meeting is shared between processes");
Meeting* g_meeting = nullptr;

Meeting* shared_meeting() {
  void* memory = mmap(nullptr, sizeof(Meeting), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  return memory == MAP_FAILED ? nullptr : new (memory) Meeting;
}

// Crashes once the big output is there to rescue, at the same moment as the
// other case running this.
void crashes_together() {
  std::cout << "crashing together" << std::endl;
  for (int i = 0; i < 2000 && !g_meeting->big_output_printed; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  g_meeting->arrived.fetch_add(1);
  while (g_meeting->arrived.load() < 2) std::this_thread::yield();
  write_through_null();
}

// 20 MiB: rescuing it takes long enough for the second crash to arrive.
void prints_much_then_sleeps() {
  const std::string line(1023, 'x');
  for (int i = 0; i < 20 * 1024; ++i) std::cout << line << '\n';
  std::cout << "end of the big output" << std::endl;
  g_meeting->big_output_printed = true;
  std::this_thread::sleep_for(std::chrono::seconds(2));
}

void writes_through_null() {
  std::cout << "about to write through null" << std::endl;
  write_through_null();
}

// Each call holds a frame the optimiser cannot drop, and calls again after
// using it, so the recursion is neither a loop nor a tail call; the compiler
// cannot tell that it never ends.
volatile bool g_deeper = true;

int recurse(int depth) {
  volatile char frame[512];
  frame[depth % 512] = static_cast<char>(depth);
  if (!g_deeper) return frame[0];
  return recurse(depth + 1) + frame[(depth + 1) % 512];
}

void recurses_without_end() {
  std::cout << "recursing" << std::endl;
  std::cout << recurse(0) << std::endl;
}

void cout_redirected_and_failing() {
  std::ostringstream local;
  std::cout.rdbuf(local.rdbuf());
  std::cout << "into its own buffer";
  zarn::harness::fail("failed with std::cout pointing at its own buffer");
}

void cout_unsynced_from_stdio() { std::ios::sync_with_stdio(false); }

void cout_used_after_redirect() { std::cout << "printed after the redirect" << std::endl; }

void ends_its_own_thread() {
  std::cout << "before ending its thread" << std::endl;
  pthread_exit(nullptr);
}

void hangs() {
  std::cout << "hanging now" << std::endl;
  if (const char* mark = std::getenv("PROBE_HANGING_MARK")) {
    const int made = ::open(mark, O_CREAT | O_WRONLY, 0600);
    if (made >= 0) ::close(made);
  }
  std::this_thread::sleep_for(std::chrono::seconds(60));
}

int wait_for(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  return status;
}

void forks_child_that_exits() {
  const pid_t child = fork();
  if (child == 0) {
    std::cout << "from the forked child" << std::endl;
    std::exit(0);
  }
  const int status = wait_for(child);
  zarn::harness::check(WIFEXITED(status) && WEXITSTATUS(status) == 0, "the child exited with status 0");
}

// A death test: the child must die, the parent passes.
void forks_child_that_crashes() {
  const pid_t child = fork();
  if (child == 0) write_through_null();
  const int status = wait_for(child);
  // A sanitizer's handler ends the child with an exit status of its own.
  zarn::harness::check(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0),
                 "the child died");
}

// The process as main found it, before any case ran.
struct Start {
  pid_t coordinator = 0;
  std::string directory;
  mode_t mode_mask = 0;
  std::string c_locale;
};
Start g_start;

void changes_its_process() {
  (void)!chdir("/");
  setenv("PROBE_LEFT_BEHIND", "1", 1);
  umask(077);
  std::setlocale(LC_ALL, "C.UTF-8");
  std::cout << "changed its directory, environment, mask and locale" << std::endl;
}

void finds_a_fresh_process() {
  const std::string directory = std::filesystem::current_path().string();
  zarn::harness::check(directory == g_start.directory, "the working directory is " + directory);
  zarn::harness::check(std::getenv("PROBE_LEFT_BEHIND") == nullptr, "PROBE_LEFT_BEHIND is set");
  const mode_t mask = umask(0);
  umask(mask);
  zarn::harness::check(mask == g_start.mode_mask, "the file-mode mask changed");
  const char* locale = std::setlocale(LC_ALL, nullptr);
  zarn::harness::check(locale != nullptr && g_start.c_locale == locale, "the C locale changed");
}

// A thread that outlives its case and prints after it.
void leaves_a_thread_printing() {
  std::thread([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::cout << "late line from a thread" << std::endl;
  }).detach();
}

// Runs while a thread another case left prints or checks.
void prints_slowly() {
  std::cout << "slow bystander" << std::endl;
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  std::cout << "slow bystander done" << std::endl;
}

// A thread that outlives its case and fails a check after it.
void checks_late_from_a_thread() {
  std::thread([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    zarn::harness::check(false, "a check on a thread that outlived its case");
  }).detach();
}

// A pool of threads that the first case needing it starts, and that lives
// as long as the process: a common design that must not fail cases.
class Pool {
 public:
  Pool() {
    for (int i = 0; i < 2; ++i) std::thread([this] { serve(); }).detach();
  }
  int run(std::function<int()> job) {
    std::packaged_task<int()> task(std::move(job));
    auto result = task.get_future();
    {
      std::lock_guard lock(mutex_);
      jobs_.push(std::move(task));
    }
    ready_.notify_one();
    return result.get();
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

Pool& shared_pool() {
  static Pool* pool = new Pool;
  return *pool;
}

void uses_the_shared_pool() {
  zarn::harness::check(shared_pool().run([] { return 6 * 7; }) == 42, "the pool computed 6 * 7");
}

// As code that makes a daemon of its process does.
void closes_every_descriptor() {
  std::cout << "closing every descriptor above 2" << std::endl;
  long most = sysconf(_SC_OPEN_MAX);
  if (most < 0 || most > 65536) most = 65536;
  for (int descriptor = 3; descriptor < most; ++descriptor) close(descriptor);
  for (int i = 0; i < 3; ++i) (void)open("/dev/null", O_RDONLY);
}

void opens_files_over_low_descriptors() {
  const int null = open("/dev/null", O_RDWR);
  for (int descriptor = 3; descriptor < 64; ++descriptor) {
    if (descriptor != null) dup2(null, descriptor);
  }
}

// Each pipe this process can write to.
std::vector<int> writable_pipes() {
  std::vector<int> pipes;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int descriptor = std::atoi(entry.path().filename().c_str());
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISFIFO(status.st_mode)) continue;
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags >= 0 && (flags & O_ACCMODE) != O_RDONLY) pipes.push_back(descriptor);
  }
  return pipes;
}

void writes_text_on_every_pipe() {
  std::cout << "writing on every pipe" << std::endl;
  for (int descriptor : writable_pipes()) (void)!write(descriptor, "garbage!", 8);
}

// A well-formed answer that says the next case of the plan was ignored.
void answers_for_another_case() {
  const std::uint64_t message[] = {16, 3, 1};
  for (int descriptor : writable_pipes()) (void)!write(descriptor, message, sizeof message);
}

void forks_a_helper_then_crashes() {
  if (fork() == 0) {
    std::this_thread::sleep_for(std::chrono::seconds(40));
    _exit(0);
  }
  std::cout << "forked a helper" << std::endl;
  write_through_null();
}

void kills_the_coordinator() {
  std::cout << "killing the coordinator" << std::endl;
  kill(g_start.coordinator, SIGKILL);
  std::this_thread::sleep_for(std::chrono::seconds(40));
}

void redirects_its_standard_output() {
  if (std::freopen("/dev/null", "w", stdout) == nullptr) zarn::harness::fail("freopen failed");
  std::printf("into /dev/null\n");
}

// Every page of memory this process shares with others, but the fixture's
// own meeting place: in a worker, the board the coordinator hands out cases
// on. A case can find it as this one does, through /proc/self/maps.
std::vector<std::pair<unsigned char*, std::size_t>> shared_pages() {
  std::vector<std::pair<unsigned char*, std::size_t>> pages;
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    std::istringstream fields(line);
    std::string range;
    std::string permissions;
    fields >> range >> permissions;
    if (permissions.size() < 4 || permissions[3] != 's' || permissions[1] != 'w') continue;
    const std::size_t dash = range.find('-');
    auto* begin = reinterpret_cast<unsigned char*>(std::stoull(range.substr(0, dash), nullptr, 16));
    auto* end = reinterpret_cast<unsigned char*>(std::stoull(range.substr(dash + 1), nullptr, 16));
    if (begin == reinterpret_cast<unsigned char*>(g_meeting)) continue;
    pages.emplace_back(begin, static_cast<std::size_t>(end - begin));
  }
  return pages;
}

void zeroes_the_board() {
  for (auto [begin, size] : shared_pages()) std::memset(begin, 0, size);
}

void fills_the_board_with_ones() {
  for (auto [begin, size] : shared_pages()) std::memset(begin, 0xff, size);
}

// Every word a position far beyond any plan, every flag set.
void writes_huge_positions_on_the_board() {
  for (auto [begin, size] : shared_pages()) {
    for (std::size_t at = 0; at + 8 <= size; at += 8) {
      const std::uint64_t huge = std::uint64_t{1} << 40 | 1;
      std::memcpy(begin + at, &huge, sizeof huge);
    }
  }
}

// A value whose printing throws: the check's own text and line must survive.
struct Unprintable {
  int value = 1;
  bool operator==(const Unprintable& other) const { return value == other.value; }
};
std::ostream& operator<<(std::ostream&, const Unprintable&) { throw std::runtime_error("no way to print this"); }

void prints_a_value_that_throws() { HARNESS_CHECK(Unprintable{1} == Unprintable{2}); }

constexpr zarn::harness::TestDescriptor kProbes[] = {
    zarn::harness::test("bystander_prints", &bystander_prints),
    zarn::harness::test("cout_redirected_and_failing", &cout_redirected_and_failing),
    zarn::harness::test("cout_unsynced_from_stdio", &cout_unsynced_from_stdio),
    zarn::harness::test("cout_used_after_redirect", &cout_used_after_redirect),
    zarn::harness::test("crashes_together_a", &crashes_together),
    zarn::harness::test("crashes_together_b", &crashes_together),
    zarn::harness::test("ends_its_own_thread", &ends_its_own_thread),
    zarn::harness::test("fails_plainly", &fails_plainly),
    zarn::harness::test("fails_with_a_full_frame", &fails_with_a_full_frame),
    zarn::harness::test("forks_child_that_crashes", &forks_child_that_crashes),
    zarn::harness::test("forks_child_that_exits", &forks_child_that_exits),
    zarn::harness::test("hangs", &hangs),
    zarn::harness::test("prints_much_then_sleeps", &prints_much_then_sleeps),
    zarn::harness::test("recurses_without_end", &recurses_without_end),
    zarn::harness::test("writes_through_null", &writes_through_null),
};

// Cases that end the process their own way, or reach for descriptors they
// were never given, as code under test does: a program's own exit, a crash
// handler that exits quietly, a process that becomes another program, a
// daemon that closes every descriptor and opens its log.
void calls_exit() {
  std::cout << "about to call exit" << std::endl;
  std::exit(0);
}

void calls_quick_exit() {
  std::cout << "about to call quick_exit" << std::endl;
  std::quick_exit(3);
}

extern "C" void exit_quietly(int) { _exit(0); }

void crashes_into_a_handler_that_exits() {
  std::cout << "about to crash" << std::endl;
  std::signal(SIGSEGV, &exit_quietly);
  write_through_null();
}

void execs_a_program() {
  std::cout << "about to exec" << std::endl;
  execl("/bin/true", "true", static_cast<char*>(nullptr));
  zarn::harness::fail("exec failed");
}

void sees_its_premature_exit_file() {
  const char* path = std::getenv("TEST_PREMATURE_EXIT_FILE");
  zarn::harness::check(path != nullptr && ::access(path, F_OK) == 0, "the premature-exit file exists while cases run");
}

void writes_to_descriptor_3() {
  constexpr char kJunk[] = "not a report\n";
  (void)!write(3, kJunk, sizeof kJunk - 1);
}

void closes_descriptors_and_opens_a_file() {
  for (int descriptor = 3; descriptor < 256; ++descriptor) ::close(descriptor);
  const char* path = std::getenv("PROBE_OPENED_FILE");
  zarn::harness::check(path != nullptr, "PROBE_OPENED_FILE is set");
  // Left open, as a daemon's log is.
  const int opened = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
  constexpr char kLine[] = "the case's own line\n";
  zarn::harness::check(opened >= 0 && write(opened, kLine, sizeof kLine - 1) == sizeof kLine - 1,
                       "the case wrote its file");
}

constexpr zarn::harness::TestDescriptor kEndings[] = {
    zarn::harness::test("bystander_prints", &bystander_prints),
    zarn::harness::test("calls_exit", &calls_exit),
    zarn::harness::test("calls_quick_exit", &calls_quick_exit),
    zarn::harness::test("closes_descriptors_and_opens_a_file", &closes_descriptors_and_opens_a_file),
    zarn::harness::test("crashes_into_a_handler_that_exits", &crashes_into_a_handler_that_exits),
    zarn::harness::test("execs_a_program", &execs_a_program),
    zarn::harness::test("fails_plainly", &fails_plainly),
    zarn::harness::test("sees_its_premature_exit_file", &sees_its_premature_exit_file),
    zarn::harness::test("writes_to_descriptor_3", &writes_to_descriptor_3),
};

// Cases that change the process they run in, outlive their case with a
// thread, or attack the coordinator through what they can reach of it: its
// descriptors, its pipes, its process. Run with PROBE_PROCESS=1.
constexpr zarn::harness::TestDescriptor kProcessProbes[] = {
    zarn::harness::test("answers_for_another_case", &answers_for_another_case),
    zarn::harness::test("bystander_prints", &bystander_prints),
    zarn::harness::test("changes_its_process", &changes_its_process),
    zarn::harness::test("checks_late_from_a_thread", &checks_late_from_a_thread),
    zarn::harness::test("closes_every_descriptor", &closes_every_descriptor),
    zarn::harness::test("finds_a_fresh_process", &finds_a_fresh_process),
    zarn::harness::test("forks_a_helper_then_crashes", &forks_a_helper_then_crashes),
    zarn::harness::test("kills_the_coordinator", &kills_the_coordinator),
    zarn::harness::test("leaves_a_thread_printing", &leaves_a_thread_printing),
    zarn::harness::test("opens_files_over_low_descriptors", &opens_files_over_low_descriptors),
    zarn::harness::test("prints_a_value_that_throws", &prints_a_value_that_throws),
    zarn::harness::test("prints_slowly", &prints_slowly),
    zarn::harness::test("redirects_its_standard_output", &redirects_its_standard_output),
    zarn::harness::test("uses_the_shared_pool_a", &uses_the_shared_pool),
    zarn::harness::test("uses_the_shared_pool_b", &uses_the_shared_pool),
    zarn::harness::test("writes_huge_positions_on_the_board", &writes_huge_positions_on_the_board),
    zarn::harness::test("writes_text_on_every_pipe", &writes_text_on_every_pipe),
    zarn::harness::test("writes_through_null", &writes_through_null),
    zarn::harness::test("zeroes_the_board", &zeroes_the_board),
    zarn::harness::test("fills_the_board_with_ones", &fills_the_board_with_ones),
};

extern "C" void earlier_handler(int number) {
  constexpr char kLine[] = "the earlier SIGSEGV handler ran\n";
  (void)!write(STDERR_FILENO, kLine, sizeof kLine - 1);
  std::signal(number, SIG_DFL);
  raise(number);
}

}  // namespace

int main(int argc, char** argv) {
  g_start.coordinator = getpid();
  g_start.directory = std::filesystem::current_path().string();
  g_start.mode_mask = umask(0);
  umask(g_start.mode_mask);
  if (const char* locale = std::setlocale(LC_ALL, nullptr)) g_start.c_locale = locale;
  g_meeting = shared_meeting();
  if (g_meeting == nullptr) return 2;
  if (const char* earlier = std::getenv("PROBE_EARLIER_HANDLER"); earlier != nullptr && *earlier == '1') {
    std::signal(SIGSEGV, &earlier_handler);
  }
  if (const char* name = std::getenv("PROBE_BAD_NAME")) {
    const zarn::harness::TestDescriptor bad[] = {zarn::harness::test(name, &bystander_prints)};
    return zarn::harness::main(argc, argv, bad);
  }
  if (const char* endings = std::getenv("PROBE_ENDINGS"); endings != nullptr && *endings == '1') {
    return zarn::harness::main(argc, argv, kEndings);
  }
  if (const char* process = std::getenv("PROBE_PROCESS"); process != nullptr && *process == '1') {
    return zarn::harness::main(argc, argv, kProcessProbes);
  }
  return zarn::harness::main(argc, argv, kProbes);
}
