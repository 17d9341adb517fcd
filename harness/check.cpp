// Failed checks: the message, then a record (HARNESS_CHECK) or a failure
// raised at once (HARNESS_REQUIRE).
#include "zarn/harness/check.hpp"

#include <cmath>
#include <cstring>

#include "zarn/harness/output.hpp"
#include "harness/run/check_log.hpp"
#include "harness/run/failure_notice.hpp"

namespace harness {

namespace {

thread_local CheckLog* tl_log = nullptr;
// On a thread a case started: the case's shared log. It may outlive the case.
thread_local std::shared_ptr<SharedCheckLog> tl_shared;

bool can_record() {
  if (tl_log != nullptr) return true;
  if (!tl_shared) return false;
  std::lock_guard lock(tl_shared->mutex);
  return !tl_shared->closed;
}

// Keeps `entry` in the calling thread's log; false when it has none open.
bool record(CheckEntry entry) {
  if (tl_log != nullptr && !tl_log->shared) {
    tl_log->failures.push_back(std::move(entry));
    return true;
  }
  SharedCheckLog* shared = tl_log != nullptr ? tl_log->shared.get() : tl_shared.get();
  if (shared == nullptr) return false;
  std::lock_guard lock(shared->mutex);
  if (shared->closed) return false;
  shared->failures.push_back(std::move(entry));
  return true;
}

std::string place_of(const SourceLocation& where) {
  return std::string(where.file) + ':' + std::to_string(where.line);
}

void record_or_raise(detail::Strength strength, std::string message, SourceLocation where) {
  if (strength == detail::Strength::Require || !can_record()) fail(std::move(message), where);
  // The notice goes into the case's output where the check stood, among what
  // the case printed around it.
  err() << failure_notice(NoticePlace{where.file, where.line, where.column}, message)
        << std::flush;
  record({place_of(where), std::move(message)});
}

// A packed site read back, for the failure path.
struct CheckSite {
  detail::Strength strength;
  const char* macro;
  const char* expression;
  SourceLocation where;
};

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

void CheckLog::close() {
  if (!shared) return;
  std::lock_guard lock(shared->mutex);
  shared->closed = true;
  for (CheckEntry& entry : shared->failures) failures.push_back(std::move(entry));
  shared->failures.clear();
}

std::shared_ptr<SharedCheckLog> check_log_for_new_thread() {
  if (tl_log == nullptr) return tl_shared;
  if (!tl_log->shared) tl_log->shared = std::make_shared<SharedCheckLog>();
  return tl_log->shared;
}

void adopt_check_log(std::shared_ptr<SharedCheckLog> log) { tl_shared = std::move(log); }

bool record_escaped_failure(const Failure& failure) {
  if (!can_record()) return false;
  err() << failure_notice(failure) << std::flush;
  return record({place_of(failure.where()), failure.message()});
}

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

void check_contains(Strength strength, std::string_view text, std::string_view part,
                    const char* expression, SourceLocation where) {
  if (text.find(part) != std::string_view::npos) return;
  record_or_raise(strength,
                  std::string("HARNESS_CHECK_CONTAINS(") + expression + ") failed: " +
                      quoted(text) + " does not contain " + quoted(part),
                  where);
}

void check_near(Strength strength, long double a, long double b, long double tolerance,
                const char* expression, SourceLocation where) {
  long double difference = std::fabs(a - b);
  if (difference <= tolerance) return;  // false for NaN: never near anything
  record_or_raise(strength,
                  std::string("HARNESS_CHECK_NEAR(") + expression + ") failed: " +
                      number_text(a) + " and " + number_text(b) + " differ by " +
                      number_text(difference) + ", more than " + number_text(tolerance),
                  where);
}

void check_threw(Strength strength, const char* expression, const char* type,
                 const char* what_was_thrown, std::string_view expected_text,
                 std::string_view actual_text, SourceLocation where) {
  std::string head = std::string("HARNESS_CHECK_THROWS_AS(") + expression + ", " + type + ") failed: ";
  if (what_was_thrown != nullptr) {
    record_or_raise(strength, head + "it threw " + what_was_thrown, where);
  } else if (actual_text.find(expected_text) == std::string_view::npos) {
    record_or_raise(strength,
                    head + "its message " + quoted(actual_text) + " does not contain " +
                        quoted(expected_text),
                    where);
  }
}

}  // namespace detail

}  // namespace harness
