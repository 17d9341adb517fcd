// Failed checks: the message, then a record (HARNESS_CHECK) or a failure
// raised at once (HARNESS_REQUIRE).
#include "zarn/harness/check.hpp"
#include "zarn/harness/death.hpp"
#include "zarn/harness/matchers.hpp"

#include <atomic>
#include <cstring>
#include <exception>

#include "zarn/harness/output.hpp"
#include "harness/run/check_log.hpp"
#include "harness/run/thread_owned.hpp"
#include "harness/platform/exception_type.hpp"
#include "harness/run/failure_notice.hpp"

namespace zarn::harness {

namespace {

// The log that a `CheckLogScope` opened on this thread. Each thread starts with its own null, so a
// new thread does not inherit its starter's log.
thread_local CheckLog* tl_log = nullptr;
// On a thread a case started: the case's shared log. It may outlive the case.
struct SharedLogTag;
using SharedLog = ThreadOwned<std::shared_ptr<SharedCheckLog>, SharedLogTag>;

SharedCheckLog* shared_log() {
  std::shared_ptr<SharedCheckLog>* log = SharedLog::find();
  return log != nullptr ? log->get() : nullptr;
}

// True when this thread has a log of its own, or when the shared log it adopted is still open. The
// lock is released on return, so the answer may be stale by the time it is used; `record`
// therefore tests `closed` again.
bool can_record() {
  if (tl_log != nullptr) return true;
  SharedCheckLog* shared = shared_log();
  if (shared == nullptr) return false;
  std::lock_guard lock(shared->mutex);
  return !shared->closed;
}

// Keeps `entry` in the calling thread's log; false when it has none open.
bool record(CheckEntry entry) {
  // Until `check_log_for_new_thread` makes a shared log, entries go straight into the case's own
  // list without a lock. From then on the case's thread writes to the shared list too, so its
  // failures and its threads' keep one order.
  if (tl_log != nullptr && !tl_log->shared) {
    tl_log->failures.push_back(std::move(entry));
    return true;
  }
  SharedCheckLog* shared = tl_log != nullptr ? tl_log->shared.get() : shared_log();
  if (shared == nullptr) return false;
  std::lock_guard lock(shared->mutex);
  // `close` has already moved the entries out, so one added now would never reach the case's
  // result.
  if (shared->closed) return false;
  shared->failures.push_back(std::move(entry));
  return true;
}

// On a thread whose shared log is closed, even a Require only reports and returns here; nothing is
// raised.
void record_or_raise(detail::Strength strength, std::string message, SourceLocation where) {
  // A thread that outlived its case: the failure is the case's, which has
  // been reported; blaming whatever runs now would be wrong.
  if (!can_record() && report_late_failure(message, where)) return;
  // A Check with no log to go into is raised like a Require, so that it isn't lost.
  if (strength == detail::Strength::Require || !can_record()) fail(std::move(message), where);
  // The section and info lines are read from what is open on this thread now; they may be gone
  // when the entry is read.
  message = detail::with_context(std::move(message));
  // The notice goes into the case's output where the check stood, among what
  // the case printed around it.
  err() << failure_notice(where, message) << std::flush;
  record({where, std::move(message)});
}

// A packed site read back, for the failure path.
struct CheckSite {
  // The pointers lead into the packed string itself, which must outlive the site.
  detail::Strength strength;
  const char* macro;
  const char* expression;
  SourceLocation where;
};

// The layout is a strength letter, the expression, a NUL, the file, a NUL and the line in digits.
// `R`, `x > 0`, NUL, `a.cpp`, NUL, `42` gives a Require at a.cpp; the line grows from 4 to 4 * 10
// + 2 = 42, and the first non-digit ends it.
CheckSite unpack(detail::PackedSite packed) {
  CheckSite site{};
  bool require = packed[0] == 'R';
  site.strength = require ? detail::Strength::Require : detail::Strength::Check;
  site.macro = require ? "HARNESS_REQUIRE" : "HARNESS_CHECK";
  site.expression = packed + 1;
  site.where.file = site.expression + std::strlen(site.expression) + 1;
  for (const char* digit = site.where.file + std::strlen(site.where.file) + 1;
       *digit >= '0' && *digit <= '9'; ++digit) {
    site.where.line = site.where.line * 10 + static_cast<unsigned>(*digit - '0');
  }
  return site;
}

}  // namespace

CheckLog* current_check_log() { return tl_log; }

// Stops the case's threads from recording and gathers what they left. The lock makes each of their
// failures either arrive in time to be moved or be refused by `record`. The result is
// `threads_running` at that moment, or 0 when no shared log was ever made.
std::size_t CheckLog::close() {
  if (!shared) return 0;
  std::lock_guard lock(shared->mutex);
  shared->closed = true;
  // `failures` holds only what came before the shared log existed, so appending keeps the order of
  // recording.
  for (CheckEntry& entry : shared->failures) failures.push_back(std::move(entry));
  shared->failures.clear();
  return shared->threads_running.load();
}

// Reads the calling thread's state, so it belongs on the starting thread, with the result handed
// to `adopt_check_log` on the new one. A thread that itself adopted a log passes the same one on;
// without any log the result is null.
std::shared_ptr<SharedCheckLog> check_log_for_new_thread() {
  if (tl_log == nullptr) {
    std::shared_ptr<SharedCheckLog>* log = SharedLog::find();
    return log != nullptr ? *log : nullptr;
  }
  if (!tl_log->shared) {
    tl_log->shared = std::make_shared<SharedCheckLog>();
    // A late failure is reported under this name, when the case's own log may be gone.
    tl_log->shared->case_name = tl_log->case_name;
  }
  return tl_log->shared;
}

namespace {
std::atomic<std::size_t> g_late_failures{0};
}  // namespace

std::size_t late_failures_reported() { return g_late_failures.load(); }

// Doesn't look at `closed` itself: callers first make sure that the failure can't be recorded.
// False means that this thread has its own log or adopted none, and the failure is still the
// caller's to handle.
bool report_late_failure(std::string_view message, SourceLocation where) {
  SharedCheckLog* shared = shared_log();
  if (tl_log != nullptr || shared == nullptr) return false;
  g_late_failures.fetch_add(1);
  std::string line = "\nerror: a thread that test '";
  line += shared->case_name;
  line += "' started failed after the case had ended:\n";
  line += where.file;
  line += ':' + std::to_string(where.line) + ": ";
  line += message;
  line += '\n';
  err() << line << std::flush;
  return true;
}

// Call it on the new thread, as the slot is per thread. Its share of ownership keeps the log alive
// after the case ends.
void adopt_check_log(std::shared_ptr<SharedCheckLog> log) { SharedLog::get() = std::move(log); }

// Without an open log nothing is printed, and false leaves the failure to the caller.
bool record_escaped_failure(const Failure& failure) {
  if (!can_record()) return false;
  err() << failure_notice(failure) << std::flush;
  return record({failure.where(), failure.message()});
}

// Scopes nest: each puts back the log it found, so they must end in reverse order, on the thread
// that opened them and before their log is destroyed.
CheckLogScope::CheckLogScope(CheckLog& log) : previous_(tl_log) { tl_log = &log; }
CheckLogScope::~CheckLogScope() { tl_log = previous_; }

namespace detail {

void check_failed(PackedSite packed, std::string values) {
  CheckSite site = unpack(packed);
  std::string message = site.macro;
  message += '(';
  message += site.expression;
  message += ") failed: ";
  message += values;
  record_or_raise(site.strength, std::move(message), site.where);
}

// "HARNESS_CHECK_NEAR(" and the like, opening a special check's message.
std::string opening(Strength strength, const char* family, const char* expression) {
  // The parenthesis stays open so that callers can add arguments: NEAR with `a, b` gives
  // "HARNESS_CHECK_NEAR(a, b", and `check_threw` appends the type before closing it.
  std::string text = strength == Strength::Require ? "HARNESS_REQUIRE_" : "HARNESS_CHECK_";
  text += family;
  text += '(';
  text += expression;
  return text;
}

void check_contains(Strength strength, std::string_view text, std::string_view part,
                    const char* expression, SourceLocation where) {
  // An empty `part` is found in any text, so it passes.
  if (text.find(part) != std::string_view::npos) return;
  record_or_raise(strength,
                  opening(strength, "CONTAINS", expression) + ") failed: " + quoted(text) +
                      " does not contain " + quoted(part),
                  where);
}

void that_failed(Strength strength, const char* expression, std::string expected,
                 std::string found, SourceLocation where) {
  record_or_raise(strength,
                  opening(strength, "THAT", expression) + ") failed\n  expected: " + expected +
                      "\n  found: " + found,
                  where);
}

void death_failed(Strength strength, const char* family, const char* expression, std::string what,
                  SourceLocation where) {
  record_or_raise(strength, opening(strength, family, expression) + ") failed: " + what, where);
}

void near_failed(Strength strength, const char* expression, const std::string& a,
                 const std::string& b, const std::string& difference,
                 const std::string& tolerance, SourceLocation where) {
  record_or_raise(strength,
                  opening(strength, "NEAR", expression) + ") failed: " + a + " and " + b +
                      " differ by " + difference + ", more than " + tolerance,
                  where);
}

// Judges the outcome as well as reporting it, and returns quietly when the check held. A non-empty
// `thrown` describes an exception that doesn't count, and is looked at before the message; an
// empty `expected_text` accepts any message.
void check_threw(Strength strength, const char* expression, const char* type, bool threw,
                 const std::string& thrown, std::string_view expected_text,
                 std::string_view actual_text, SourceLocation where) {
  std::string head = opening(strength, "THROWS_AS", expression) + ", " + type + ") failed: ";
  if (!threw) {
    record_or_raise(strength, head + "it threw nothing", where);
  } else if (!thrown.empty()) {
    record_or_raise(strength, head + "it threw " + thrown, where);
  } else if (actual_text.find(expected_text) == std::string_view::npos) {
    record_or_raise(strength,
                    head + "its message " + quoted(actual_text) + " does not contain " +
                        quoted(expected_text),
                    where);
  }
}

void nothrow_failed(Strength strength, const char* expression, const std::string& thrown,
                    SourceLocation where) {
  record_or_raise(strength, opening(strength, "NOTHROW", expression) + ") failed: it threw " + thrown,
                  where);
}

// Call it only from inside a catch handler: with no exception being handled, the bare `throw`
// would end the process.
std::string thrown_text() {
  std::string text = platform::current_exception_type_name();
  try {
    // Rethrown only to sort it by type; an exception of any other type is described by its type
    // name alone.
    throw;
  } catch (const Failure& failure) {
    text += ": " + quoted(failure.message());
  } catch (const std::exception& error) {
    text += ", what(): " + quoted(std::string_view(error.what()));
  } catch (...) {
  }
  return text;
}

}  // namespace detail

}  // namespace zarn::harness
