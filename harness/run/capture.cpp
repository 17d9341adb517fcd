// Routing stream buffers, case sinks and the registry of running sinks.
#include "harness/run/capture.hpp"

#include <algorithm>
#include <cstdio>
#include <ios>
#include <iostream>
#include <locale>
#include <memory>
#include <new>
#include <streambuf>
#include <thread>
#include <vector>

#include "harness/platform/fork.hpp"
#include "harness/platform/thread_inheritance.hpp"
#include "harness/run/check_log.hpp"
#include "harness/run/thread_owned.hpp"
#include "zarn/harness/failure.hpp"
#include "harness/run/terminate_handler.hpp"

namespace zarn::harness {

namespace {

thread_local CaseOutput* tl_sink = nullptr;

// Sends a write to the writing thread's sink, or else to the real stream. Has
// no put area of its own, so concurrent writers share no buffer state here.
class RoutingBuffer : public std::streambuf {
 public:
  explicit RoutingBuffer(std::streambuf* real) : real_(real) {}

 protected:
  int_type overflow(int_type ch) override {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    char c = traits_type::to_char_type(ch);
    return xsputn(&c, 1) == 1 ? ch : traits_type::eof();
  }

  std::streamsize xsputn(const char* text, std::streamsize size) override {
    if (CaseOutput* sink = tl_sink; sink != nullptr && sink->append(text, static_cast<std::size_t>(size))) {
      return size;
    }
    std::lock_guard lock(mutex_);
    return real_->sputn(text, size);
  }

  int sync() override {
    if (tl_sink != nullptr) return 0;
    std::lock_guard lock(mutex_);
    return real_->pubsync();
  }

 public:
  std::streambuf* real() const { return real_; }
  void set_real(std::streambuf* real) { real_ = real; }

 private:
  std::streambuf* real_;
  std::mutex mutex_;
};

struct Routers {
  RoutingBuffer* out;
  RoutingBuffer* err;
};

// Made once, around the process's original buffers, and never destroyed:
// threads may still print while the process ends.
Routers& routers() {
  static Routers instance{new RoutingBuffer(std::cout.rdbuf()), new RoutingBuffer(std::cerr.rdbuf())};
  return instance;
}

std::mutex g_install_mutex;
std::size_t g_install_count = 0;
std::streambuf* g_saved_out = nullptr;
std::streambuf* g_saved_err = nullptr;

}  // namespace

// Each thread formats through a stream of its own (a shared one's width and
// flags would race); they all write through the same routing buffers.
struct OutStream;
struct ErrStream;

std::ostream& out() {
  return ThreadOwned<std::ostream, OutStream>::get([] { return new std::ostream(routers().out); });
}

std::ostream& err() {
  return ThreadOwned<std::ostream, ErrStream>::get([] { return new std::ostream(routers().err); });
}

SinkScope::SinkScope(CaseOutput* sink) : previous_(tl_sink) { tl_sink = sink; }
SinkScope::~SinkScope() { tl_sink = previous_; }

namespace {

// A thread that a case's thread creates belongs to the case: it writes into
// the case's buffer and records its failed checks in the case's log. It holds
// a share of both for its whole life, since it may outlive the case.
struct CaseShares {
  std::shared_ptr<CaseOutput> sink;
  std::shared_ptr<SharedCheckLog> checks;
};

struct InheritedTag;
using InheritedSink = ThreadOwned<std::shared_ptr<CaseOutput>, InheritedTag>;

// Counted from the moment it is asked for, so that a case that returns
// while its thread is still being made is seen to leave it running.
void* take_case() {
  std::shared_ptr<CaseOutput> sink;
  if (tl_sink != nullptr) sink = tl_sink->weak_from_this().lock();
  std::shared_ptr<SharedCheckLog> checks = check_log_for_new_thread();
  if (!sink && !checks) return nullptr;
  SharedCheckLog* counted = checks.get();
  if (counted != nullptr) counted->threads_running.fetch_add(1);
  auto* shares = new (std::nothrow) CaseShares{std::move(sink), std::move(checks)};
  if (shares == nullptr && counted != nullptr) counted->threads_running.fetch_sub(1);
  return shares;
}

// A thread of the case stops counting as it ends, by returning or unwinding.
struct ThreadCount {
  std::shared_ptr<SharedCheckLog> checks;
  ~ThreadCount() {
    if (checks) checks->threads_running.fetch_sub(1);
  }
};

void* run_in_case(void* token, void* (*routine)(void*), void* argument) {
  ThreadCount counted;
  {
    std::unique_ptr<CaseShares> shares(static_cast<CaseShares*>(token));
    std::shared_ptr<CaseOutput>& inherited = InheritedSink::get();
    inherited = std::move(shares->sink);
    tl_sink = inherited.get();
    counted.checks = shares->checks;
    adopt_check_log(std::move(shares->checks));
  }
  try {
    return routine(argument);
  } catch (const Failure& failure) {
    // A HARNESS_REQUIRE (or any failure) on a thread of the case ends that
    // thread and fails the case, as it would on the case's own thread; after
    // the case ended, it still ends the thread, and names the case.
    if (!record_escaped_failure(failure) && !report_late_failure(failure.message(), failure.where())) throw;
    return nullptr;
  }
}

void drop_case(void* token) {
  std::unique_ptr<CaseShares> shares(static_cast<CaseShares*>(token));
  if (shares->checks) shares->checks->threads_running.fetch_sub(1);
}

// A process forked by a case is a program of its own: what it prints goes to
// its standard output, not into a copy of the case's buffer that nobody reads.
void print_plainly_in_child() {
  tl_sink = nullptr;
  if (std::shared_ptr<CaseOutput>* inherited = InheritedSink::find()) inherited->reset();
}

}  // namespace

void hand_case_to_new_threads() {
  static const bool installed =
      (platform::set_thread_inheritance({&take_case, &run_in_case, &drop_case}), true);
  (void)installed;
}

CaptureScope::CaptureScope() {
  hand_case_to_new_threads();
  platform::when_forked(&print_plainly_in_child);
  Routers& r = routers();
  std::lock_guard lock(g_install_mutex);
  if (g_install_count++ == 0) {
    g_saved_out = std::cout.rdbuf(r.out);
    g_saved_err = std::cerr.rdbuf(r.err);
    install_fatal_handlers();
  }
}

CaptureScope::~CaptureScope() {
  std::lock_guard lock(g_install_mutex);
  if (--g_install_count == 0) {
    restore_fatal_handlers();
    std::cout.flush();
    std::cout.rdbuf(g_saved_out);
    std::cerr.rdbuf(g_saved_err);
  }
}

namespace {

struct StreamState {
  std::ios_base::fmtflags flags;
  std::streamsize width;
  std::streamsize precision;
  char fill;
  std::locale locale;
  std::ios_base::iostate exceptions;

  explicit StreamState(const std::ostream& stream)
      : flags(stream.flags()),
        width(stream.width()),
        precision(stream.precision()),
        fill(stream.fill()),
        locale(stream.getloc()),
        exceptions(stream.exceptions()) {}
};

void restore(std::ostream& stream, const StreamState& state) {
  // The exception mask first, so that clearing the error state cannot throw.
  if (stream.exceptions() != state.exceptions) stream.exceptions(state.exceptions);
  if (stream.rdstate() != std::ios_base::goodbit) stream.clear();
  if (stream.flags() != state.flags) stream.flags(state.flags);
  if (stream.width() != state.width) stream.width(state.width);
  if (stream.precision() != state.precision) stream.precision(state.precision);
  if (stream.fill() != state.fill) stream.fill(state.fill);
  if (stream.getloc() != state.locale) stream.imbue(state.locale);
}

// The buffers std::cout and std::cerr write into between cases: the routing
// ones while capturing, else the process's own.
void put_back_buffers() {
  Routers& r = routers();
  const bool routing = g_install_count != 0;
  std::streambuf* out_buffer = routing ? r.out : r.out->real();
  std::streambuf* err_buffer = routing ? r.err : r.err->real();
  if (std::cout.rdbuf() != out_buffer) std::cout.rdbuf(out_buffer);
  if (std::cerr.rdbuf() != err_buffer) std::cerr.rdbuf(err_buffer);
}

}  // namespace

void reset_standard_streams() {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  {
    // A case may have pointed std::cout at a buffer of its own (to test its
    // printing) and not put it back, or dropped its tie to the C streams,
    // which gives it a new buffer: later cases would write into freed memory,
    // or past the capture.
    std::lock_guard install_lock(g_install_mutex);
    put_back_buffers();
  }
  static const StreamState out_state(std::cout);
  static const StreamState err_state(std::cerr);
  restore(std::cout, out_state);
  restore(std::cerr, err_state);
}

void route_uncaptured_output(std::streambuf* out, std::streambuf* err) {
  Routers& r = routers();
  r.out->set_real(out);
  r.err->set_real(err);
}

const CaseOutput* current_sink() { return tl_sink; }

}  // namespace zarn::harness
