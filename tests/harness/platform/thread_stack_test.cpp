// Threads started one after another on a kept stack: each gets the size asked
// for, the thread last started on the stack is gone before the next begins, an
// ended stack serves the next of its size, and a size nothing could hold is
// refused with the system's reason.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"
#include "harness/platform/thread.hpp"

namespace {

// Uses about `bytes` of stack, 64 KiB a frame, and returns how deep it went.
std::size_t use_stack(std::size_t bytes) {
  volatile char frame[64 * 1024];
  frame[0] = 1;
  frame[sizeof frame - 1] = 1;
  if (bytes <= sizeof frame) return 1;
  return 1 + use_stack(bytes - sizeof frame) + (frame[0] - 1);
}

struct DeepCall {
  std::size_t bytes = 0;
  std::atomic<std::size_t> depth{0};
  static void run(void* raw) {
    auto& call = *static_cast<DeepCall*>(raw);
    call.depth = use_stack(call.bytes);
  }
};

// Starts a thread on `stack` asking for `asked` MiB of stack, has it use
// `used` MiB, and checks that it got that deep.
void go_deep(harness::platform::ThreadStack& stack, harness::platform::ThreadHandle& handle,
             std::size_t asked, std::size_t used) {
  DeepCall call;
  call.bytes = used << 20;
  harness::platform::ThreadStart start{&DeepCall::run, &call};
  HARNESS_REQUIRE(harness::platform::start_thread(handle, stack, start, asked << 20).ok());
  handle.join();
  HARNESS_CHECK(call.depth.load() == call.bytes / (64 * 1024));
}

// Leaves a mark 64 KiB down its stack, below anything the thread's own end
// uses, and says where.
struct Mark {
  static constexpr char kMark = 0x5a;
  std::atomic<const volatile char*> where{nullptr};
  static void run(void* raw) {
    volatile char frame[64 * 1024];
    frame[0] = kMark;
    frame[sizeof frame - 1] = 0;
    static_cast<Mark*>(raw)->where = &frame[0];
  }
};

}  // namespace

// Three threads in turn on one stack, the last asking for more than the stack
// had: each goes to within 4 MiB of the size it asked for, deeper than the
// system's default of 8 MiB, so a stack of the wrong size ends the process.
HARNESS_CASE(each_thread_gets_the_stack_size_asked_for) {
  harness::platform::ThreadStack stack;
  harness::platform::ThreadHandle handle;
  for (std::size_t mebibytes : {16, 16, 32}) go_deep(stack, handle, mebibytes, mebibytes - 4);
}

// A stack whose ThreadStack has ended stays mapped, with what its thread left
// on it, and serves the next ThreadStack of the same size (a fresh mapping
// cannot land where a live one is); it never serves one that asks for more.
// No other case here asks for 20 MiB, so the spare taken is this case's own.
HARNESS_CASE(an_ended_stack_serves_the_next_of_its_size_only) {
  constexpr std::size_t kSize = std::size_t{20} << 20;
  auto mark_on_a_new_stack = [&](Mark& mark) {
    harness::platform::ThreadStack stack;
    harness::platform::ThreadHandle handle;
    harness::platform::ThreadStart start{&Mark::run, &mark};
    HARNESS_REQUIRE(harness::platform::start_thread(handle, stack, start, kSize).ok());
    handle.join();
    HARNESS_REQUIRE(mark.where.load() != nullptr);
  };
  Mark first;
  Mark second;
  mark_on_a_new_stack(first);
  HARNESS_CHECK(*first.where.load() == Mark::kMark);
  mark_on_a_new_stack(second);
  auto address = [](const Mark& mark) { return reinterpret_cast<std::uintptr_t>(mark.where.load()); };
  HARNESS_CHECK(address(first) == address(second));

  harness::platform::ThreadStack larger;
  harness::platform::ThreadHandle handle;
  go_deep(larger, handle, 28, 24);
}

struct SlowEnd {
  std::atomic<bool> ended{false};
  static void run(void* raw) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    static_cast<SlowEnd*>(raw)->ended = true;
  }
};

HARNESS_CASE(starting_on_a_kept_stack_waits_for_the_thread_before) {
  harness::platform::ThreadStack stack;
  harness::platform::ThreadHandle handle;
  SlowEnd first;
  SlowEnd second;
  harness::platform::ThreadStart first_start{&SlowEnd::run, &first};
  harness::platform::ThreadStart second_start{&SlowEnd::run, &second};
  HARNESS_REQUIRE(harness::platform::start_thread(handle, stack, first_start, 0).ok());
  HARNESS_REQUIRE(harness::platform::start_thread(handle, stack, second_start, 0).ok());
  HARNESS_CHECK(first.ended.load());
  handle.join();
  HARNESS_CHECK(second.ended.load());
}

HARNESS_CASE(a_size_nothing_could_hold_is_refused_with_a_reason) {
  harness::platform::ThreadStack stack;
  harness::platform::ThreadHandle handle;
  SlowEnd never;
  harness::platform::ThreadStart start{&SlowEnd::run, &never};
  const harness::Result<void> started =
      harness::platform::start_thread(handle, stack, start, std::size_t{1} << 50);
  HARNESS_REQUIRE(!started.ok());
  HARNESS_CHECK(!started.error().empty());
  HARNESS_CHECK(!handle.joinable());
}
