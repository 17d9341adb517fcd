// The terminate handler that rescues captured output.
#include "harness/run/terminate_handler.hpp"

#include <atomic>
#include <cstdlib>
#include <exception>

#include "harness/run/capture.hpp"

namespace harness {

namespace {

std::atomic<std::terminate_handler> g_previous{nullptr};

[[noreturn]] void on_terminate() {
  write_running_output_to_stdout();
  if (std::terminate_handler previous = g_previous.load()) previous();
  std::abort();
}

}  // namespace

void install_terminate_handler() { g_previous.store(std::set_terminate(&on_terminate)); }

void restore_terminate_handler() { std::set_terminate(g_previous.exchange(nullptr)); }

}  // namespace harness
