// Fork hooks on POSIX threads.
#include <pthread.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "harness/platform/fork.hpp"

namespace zarn::harness::platform {

namespace {

std::atomic<bool> g_forked{false};

void mark_child() { g_forked.store(true, std::memory_order_relaxed); }

std::mutex g_mutex;
std::vector<void (*)()>& registered() {
  static std::vector<void (*)()> hooks;
  return hooks;
}

// The hooks already given, each run once per fork; the marking one first.
void register_hook(std::vector<void (*)()>& hooks, void (*hook)()) {
  if (hooks.empty() && hook != &mark_child) register_hook(hooks, &mark_child);
  for (void (*known)() : hooks) {
    if (known == hook) return;
  }
  hooks.push_back(hook);
  pthread_atfork(nullptr, nullptr, hook);
}

}  // namespace

void notice_forks() {
  std::lock_guard lock(g_mutex);
  register_hook(registered(), &mark_child);
}

void when_forked(void (*hook)()) {
  std::lock_guard lock(g_mutex);
  register_hook(registered(), hook);
}

bool in_forked_child() { return g_forked.load(std::memory_order_relaxed); }

}  // namespace zarn::harness::platform
