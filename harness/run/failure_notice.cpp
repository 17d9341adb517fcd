// Failure notices and the backtrace setting behind them.
#include "harness/run/failure_notice.hpp"

#include <atomic>
#include <utility>

#include "harness/options/setting_names.hpp"
#include "harness/run/check_log.hpp"
#include "harness/run/thread_identity.hpp"

namespace zarn::harness {

namespace {

// Set once per run, before any case thread starts.
std::atomic<BacktraceRequest> g_backtraces{BacktraceRequest::None};

std::optional<platform::BacktraceStyle> requested_style() {
  switch (g_backtraces.load(std::memory_order_relaxed)) {
    case BacktraceRequest::Short: return platform::BacktraceStyle::Short;
    case BacktraceRequest::Full: return platform::BacktraceStyle::Full;
    case BacktraceRequest::None: break;
  }
  return std::nullopt;
}

// The hint goes with the first notice of a case without a stack; a failure
// outside any case (a bad setting) always gets it.
bool give_backtrace_hint() {
  CheckLog* log = current_check_log();
  return log == nullptr || !std::exchange(log->backtrace_hint_shown, true);
}

}  // namespace

void request_backtraces(BacktraceRequest request) {
  g_backtraces.store(request, std::memory_order_relaxed);
}

BacktraceRequest requested_backtraces() { return g_backtraces.load(std::memory_order_relaxed); }

namespace detail {
std::string backtrace_if_requested() {
  std::optional<platform::BacktraceStyle> style = requested_style();
  if (!style) return {};
  std::string text = platform::capture_backtrace(*style);
  // An empty stack still tells the notice that one was asked for.
  return text.empty() ? std::string("  (no stack available)\n") : text;
}
}  // namespace detail

std::string failure_notice(std::string_view thread_name, std::uint64_t thread_number,
                           SourceLocation place, std::string_view message,
                           const std::optional<std::string>& backtrace, bool backtrace_hint) {
  std::string text = "\nthread '";
  text += thread_name.empty() ? std::string_view("<unnamed>") : thread_name;
  text += "' (" + std::to_string(thread_number) + ") failed at ";
  text += place.file;
  text += ':' + std::to_string(place.line) + ':' + std::to_string(place.column) + ":\n";
  text += message;
  text += '\n';
  if (backtrace) {
    text += "stack backtrace:\n";
    text += *backtrace;
  } else if (backtrace_hint) {
    text += "note: set ";
    text += settings::kBacktrace;
    text += "=1 to print the stack of each failure\n";
  }
  return text;
}

std::string failure_notice(const Failure& failure) {
  std::optional<std::string> backtrace;
  if (!failure.backtrace().empty()) backtrace = failure.backtrace();
  const bool hint = !backtrace && give_backtrace_hint();
  return failure_notice(current_thread_name(), current_thread_number(), failure.where(),
                        failure.message(), backtrace, hint);
}

std::string failure_notice(SourceLocation place, std::string_view message) {
  std::optional<std::string> backtrace;
  std::string stack = detail::backtrace_if_requested();
  if (!stack.empty()) backtrace = std::move(stack);
  const bool hint = !backtrace && give_backtrace_hint();
  return failure_notice(current_thread_name(), current_thread_number(), place, message, backtrace,
                        hint);
}

}  // namespace zarn::harness
