// Alternate signal stacks on POSIX systems.
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>

#include "harness/platform/signal_stack.hpp"

namespace zarn::harness::platform {

namespace {

// Enough for the harness's handler and for the handler it passes the signal
// on to (a sanitizer prints its report from there).
constexpr std::size_t kStackSize = 64 * 1024;

}  // namespace

SignalStack::~SignalStack() {
  if (mapping_ != nullptr) munmap(mapping_, mapped_);
}

void SignalStack::use_on_this_thread() {
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  if (mapping_ == nullptr) {
    void* mapping = mmap(nullptr, kStackSize + page, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED) return;
    // A handler that runs off the end faults instead of writing below.
    mprotect(mapping, page, PROT_NONE);
    mapping_ = mapping;
    mapped_ = kStackSize + page;
  }
  stack_t ours{};
  ours.ss_sp = static_cast<char*>(mapping_) + page;
  ours.ss_size = kStackSize;
  stack_t previous{};
  // One call sets ours and tells whether there was one; the rare thread that
  // had one gets it back.
  if (sigaltstack(&ours, &previous) == 0 && (previous.ss_flags & SS_DISABLE) == 0) {
    sigaltstack(&previous, nullptr);
  }
}

}  // namespace zarn::harness::platform
