// Starting and joining the threads that run cases, and naming them for the
// system's tools. Everything here depends on the operating system; the rest of
// the harness only sees this interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "harness/result.hpp"

namespace zarn::harness::platform {

// What a new thread runs: `entry(argument)`. Owned by the caller, which keeps
// it alive and unchanged until the thread has ended; starting a thread
// therefore allocates nothing of its own.
struct ThreadStart {
  void (*entry)(void* argument) = nullptr;
  void* argument = nullptr;
};

// A started thread that must be joined exactly once.
class ThreadHandle {
 public:
  ThreadHandle() = default;
  ThreadHandle(ThreadHandle&& other) noexcept;
  ThreadHandle& operator=(ThreadHandle&& other) noexcept;
  ThreadHandle(const ThreadHandle&) = delete;
  ThreadHandle& operator=(const ThreadHandle&) = delete;
  // A handle still joinable here is joined: a thread is never left running
  // with nobody to wait for it.
  ~ThreadHandle();

  bool joinable() const { return joinable_; }
  // Waits until the thread has ended. Does nothing on an empty handle.
  void join();

 private:
  std::uintptr_t native_ = 0;  // the system's handle of the thread
  bool joinable_ = false;
  friend Result<void> start_thread(ThreadHandle&, const ThreadStart&, std::size_t);
};

// Starts `start` on a new thread whose stack holds at least `stack_size`
// bytes (0: the system's default). A thread `handle` still holds is joined
// first. On success fills `handle`; on refusal leaves it empty and fails with
// the system's reason. Never throws for a refusal by the system.
Result<void> start_thread(ThreadHandle& handle, const ThreadStart& start, std::size_t stack_size);

// Gives the calling thread `name` for the system's tools (debuggers, process
// listings). The system may keep only a prefix of it.
void set_os_thread_name(std::string_view name);

}  // namespace zarn::harness::platform
