// Thread names and numbers kept by the harness.
#include "harness/run/thread_identity.hpp"

#include <atomic>

namespace zarn::harness {

namespace {
// Trivially destructible, so that a thread's end runs no destructor for it.
thread_local std::string_view tl_name;
thread_local std::uint64_t tl_number = 0;
std::atomic<std::uint64_t> g_last_number{0};
}  // namespace

void name_current_thread(std::string_view name) {
  tl_name = name;
  tl_number = g_last_number.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::string_view current_thread_name() { return tl_name; }

std::uint64_t current_thread_number() {
  if (tl_number == 0) tl_number = g_last_number.fetch_add(1, std::memory_order_relaxed) + 1;
  return tl_number;
}

}  // namespace zarn::harness
