// A thread's own settings on Windows: its floating-point environment. A
// thread has no signal mask there, and a locale of its own only after
// `_configthreadlocale`, which the harness leaves to the C library's default.
#include <cfenv>

#include "harness/platform/thread_state.hpp"

namespace zarn::harness::platform {

struct ThreadState::Saved {
  std::fenv_t environment;
};

ThreadState::ThreadState() : saved_(std::make_unique<Saved>()) { std::fegetenv(&saved_->environment); }

ThreadState::~ThreadState() = default;

void ThreadState::put_back() const { std::fesetenv(&saved_->environment); }

}  // namespace zarn::harness::platform
