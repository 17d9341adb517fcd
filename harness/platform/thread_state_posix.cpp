// A thread's own settings on POSIX systems: its signal mask, its locale
// (`uselocale`) and its floating-point environment (rounding, exception
// flags and traps).
#include <locale.h>
#include <pthread.h>
#include <signal.h>

#include <cfenv>

#include "harness/platform/thread_state.hpp"

namespace zarn::harness::platform {

struct ThreadState::Saved {
  sigset_t mask;
  locale_t locale;
  std::fenv_t environment;
};

ThreadState::ThreadState() : saved_(std::make_unique<Saved>()) {
  pthread_sigmask(SIG_SETMASK, nullptr, &saved_->mask);
  saved_->locale = uselocale(nullptr);
  std::fegetenv(&saved_->environment);
}

ThreadState::~ThreadState() = default;

void ThreadState::put_back() const {
  // Set without looking first: looking costs the same call to the system.
  pthread_sigmask(SIG_SETMASK, &saved_->mask, nullptr);
  if (uselocale(nullptr) != saved_->locale) uselocale(saved_->locale);
  std::fesetenv(&saved_->environment);
}

}  // namespace zarn::harness::platform
