// The set-ups and tear-downs a test program declared, and running them once
// per process around its cases.
#include "zarn/harness/setup.hpp"

#include <algorithm>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "harness/run/check_log.hpp"
#include "harness/run/failure_notice.hpp"
#include "harness/run/setups.hpp"
#include "zarn/harness/failure.hpp"
#include "zarn/harness/output.hpp"

namespace zarn::harness {

namespace {

using detail::SetupKind;

struct Declared {
  SetupKind kind;
  std::string_view suite;  // empty for the run's
  void (*function)();
  SourceLocation where;
};

// What became of a set-up in this process.
struct Done {
  const Declared* set_up;
  std::string failure;  // empty when it succeeded
};

struct Setups {
  std::vector<Declared> declared;  // filled before main runs
  std::mutex mutex;                // one set-up at a time, and the record below
  std::vector<Done> done;          // in the order they ran
};

// Made on first use, so that declarations from any file's static
// initialisers find it ready.
Setups& setups() {
  static Setups instance;
  return instance;
}

const Declared* find(SetupKind kind, std::string_view suite) {
  for (const Declared& d : setups().declared) {
    if (d.kind == kind && d.suite == suite) return &d;
  }
  return nullptr;
}

std::string name_of(const Declared& d) {
  const bool run = d.kind == SetupKind::RunSetUp || d.kind == SetupKind::RunTearDown;
  const bool set_up = d.kind == SetupKind::RunSetUp || d.kind == SetupKind::SuiteSetUp;
  std::string name = set_up ? "set-up" : "tear-down";
  return run ? "the run's " + name : "the " + name + " of suite '" + std::string(d.suite) + "'";
}

// Calls `d`, with checks and failures of its own, and returns what it failed
// with, or "" when it succeeded. Its notices go to `err`.
std::string call(const Declared& d, std::ostream& err) {
  CheckLog* const outer = current_check_log();
  CheckLog checks;
  checks.case_name = outer != nullptr ? outer->case_name : std::string_view{};
  checks.backtrace_hint_shown = outer != nullptr && outer->backtrace_hint_shown;
  std::string failure;
  {
    CheckLogScope scope(checks);
    try {
      d.function();
    } catch (const Failure& raised) {
      failure = raised.message();
      err << failure_notice(raised) << std::flush;
    } catch (const std::exception& error) {
      failure = std::string("it raised an unexpected exception: ") + error.what();
      err << failure_notice(d.where, name_of(d) + ' ' + failure) << std::flush;
    } catch (...) {
      failure = "it raised an exception that is not a failure";
      err << failure_notice(d.where, name_of(d) + ' ' + failure) << std::flush;
    }
  }
  checks.close();
  // The hint on backtraces shows once in the case that ran the set-up.
  if (outer != nullptr) outer->backtrace_hint_shown = checks.backtrace_hint_shown;
  if (failure.empty() && !checks.failures.empty()) failure = checks.failures.front().message;
  return failure;
}

// Runs the set-up `d` unless it ran in this process; returns its failure, or
// "". Called with the lock held.
std::string set_up_once(const Declared& d) {
  std::vector<Done>& done = setups().done;
  auto ran = std::find_if(done.begin(), done.end(), [&](const Done& x) { return x.set_up == &d; });
  if (ran != done.end()) return ran->failure;
  std::string failure = call(d, harness::err());
  done.push_back({&d, failure});
  return failure;
}

}  // namespace

namespace detail {

bool register_setup(SetupKind kind, std::string_view suite, void (*function)(), SourceLocation where) {
  setups().declared.push_back({kind, suite, function, where});
  return true;
}

}  // namespace detail

std::optional<std::string> prepare_for(const TestDescriptor& test) {
  Setups& all = setups();
  if (all.declared.empty()) return std::nullopt;
  const Declared* needed[] = {find(SetupKind::RunSetUp, {}),
                              test.suite.empty() ? nullptr : find(SetupKind::SuiteSetUp, test.suite)};
  std::lock_guard lock(all.mutex);
  for (const Declared* d : needed) {
    if (d == nullptr) continue;
    if (std::string failure = set_up_once(*d); !failure.empty()) {
      return name_of(*d) + " failed: " + failure;
    }
  }
  return std::nullopt;
}

void tear_down(std::ostream& err) {
  Setups& all = setups();
  std::vector<Done> done;
  {
    std::lock_guard lock(all.mutex);
    done.swap(all.done);
  }
  for (auto d = done.rbegin(); d != done.rend(); ++d) {
    if (!d->failure.empty()) continue;
    const bool run = d->set_up->kind == SetupKind::RunSetUp;
    const Declared* tear = find(run ? SetupKind::RunTearDown : SetupKind::SuiteTearDown, d->set_up->suite);
    if (tear != nullptr) call(*tear, err);
  }
}

}  // namespace zarn::harness
