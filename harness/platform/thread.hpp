// Starting and joining the threads that run cases, and naming them for the
// system's tools. Everything here depends on the operating system; the rest of
// the harness only sees this interface.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "harness/result.hpp"

namespace harness::platform {

// What a new thread runs: `entry(argument)`. Owned by the caller, which keeps
// it alive and unchanged until the thread has ended; starting a thread
// therefore allocates nothing of its own.
struct ThreadStart {
  void (*entry)(void* argument) = nullptr;
  void* argument = nullptr;
};

class ThreadStack;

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
  friend Result<void> start_thread(ThreadHandle&, ThreadStack&, const ThreadStart&, std::size_t);
};

// A stack kept for threads started on it one after another. Starting a thread
// on a stack of the system's makes the system find or map one, guard it, and
// clear what the thread touched when it ends, for every thread; a kept stack
// is mapped and guarded once, and the pages a thread touched serve the next.
// One thread at a time: starting one joins the thread last started on it.
// It must outlive that thread: declare it before the handle that joins it.
// When it ends, its stack is kept for the next ThreadStack that asks for the
// same size (a few are kept, for the life of the process).
class ThreadStack {
 public:
  ThreadStack() = default;
  ~ThreadStack();
  ThreadStack(const ThreadStack&) = delete;
  ThreadStack& operator=(const ThreadStack&) = delete;

 private:
  // The lowest address of a stack of `size` bytes (a whole number of pages),
  // mapped anew when the one held has another size; nullptr when the system
  // will not map it.
  void* hold(std::size_t size);

  void* mapping_ = nullptr;  // the guard page first, then the stack
  std::size_t mapped_ = 0;
  friend Result<void> start_thread(ThreadHandle&, ThreadStack&, const ThreadStart&, std::size_t);
};

// Starts `start` on a new thread, on `stack`, whose stack holds at least
// `stack_size` bytes (0: the system's default). `handle` alone starts threads
// on `stack`: the thread it holds is joined first. When no stack of that size
// can be mapped, the thread gets a stack of the system's. On success fills
// `handle`; on refusal leaves it empty and fails with the system's reason.
// Never throws for a refusal by the system.
Result<void> start_thread(ThreadHandle& handle, ThreadStack& stack, const ThreadStart& start,
                          std::size_t stack_size);

// Gives the calling thread `name` for the system's tools (debuggers, process
// listings). The system may keep only a prefix of it.
void set_os_thread_name(std::string_view name);

}  // namespace harness::platform
