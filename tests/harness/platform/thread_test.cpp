// Case threads started one after another through one handle: each gets the
// stack size asked for, the thread the handle held is gone before the next
// begins, and a size nothing could hold is refused with the system's reason.
#include <atomic>
#include <chrono>
#include <cstddef>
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

// Starts a thread asking for `asked` MiB of stack, has it use `used` MiB, and
// checks that it got that deep.
void go_deep(zarn::harness::platform::ThreadHandle& handle, std::size_t asked, std::size_t used) {
  DeepCall call;
  call.bytes = used << 20;
  zarn::harness::platform::ThreadStart start{&DeepCall::run, &call};
  HARNESS_REQUIRE(zarn::harness::platform::start_thread(handle, start, asked << 20).ok());
  handle.join();
  HARNESS_CHECK(call.depth.load() == call.bytes / (64 * 1024));
}

}  // namespace

// Three threads in turn through one handle, the last asking for more than the
// others: each goes to within 4 MiB of the size it asked for, deeper than the
// system's default of 8 MiB, so a stack of the wrong size ends the process.
HARNESS_CASE(each_thread_gets_the_stack_size_asked_for) {
  zarn::harness::platform::ThreadHandle handle;
  for (std::size_t mebibytes : {16, 16, 32}) go_deep(handle, mebibytes, mebibytes - 4);
}

struct SlowEnd {
  std::atomic<bool> ended{false};
  static void run(void* raw) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    static_cast<SlowEnd*>(raw)->ended = true;
  }
};

HARNESS_CASE(starting_through_a_handle_waits_for_the_thread_it_held) {
  zarn::harness::platform::ThreadHandle handle;
  SlowEnd first;
  SlowEnd second;
  zarn::harness::platform::ThreadStart first_start{&SlowEnd::run, &first};
  zarn::harness::platform::ThreadStart second_start{&SlowEnd::run, &second};
  HARNESS_REQUIRE(zarn::harness::platform::start_thread(handle, first_start, 0).ok());
  HARNESS_REQUIRE(zarn::harness::platform::start_thread(handle, second_start, 0).ok());
  HARNESS_CHECK(first.ended.load());
  handle.join();
  HARNESS_CHECK(second.ended.load());
}

HARNESS_CASE(a_size_nothing_could_hold_is_refused_with_a_reason) {
  zarn::harness::platform::ThreadHandle handle;
  SlowEnd never;
  zarn::harness::platform::ThreadStart start{&SlowEnd::run, &never};
  const zarn::harness::Result<void> started =
      zarn::harness::platform::start_thread(handle, start, std::size_t{1} << 50);
  HARNESS_REQUIRE(!started.ok());
  HARNESS_CHECK(!started.error().empty());
  HARNESS_CHECK(!handle.joinable());
}
