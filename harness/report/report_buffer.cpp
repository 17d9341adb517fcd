// The report's buffer and its rescue.
#include "harness/report/report_buffer.hpp"

#include <chrono>
#include <cstdio>
#include <thread>

#include "harness/platform/fork.hpp"
#include "harness/platform/standard_output.hpp"

namespace zarn::harness {

namespace {
std::atomic<ReportBuffer*> g_registered{nullptr};
// Set while this thread writes the buffer out.
thread_local bool tl_writing = false;
}  // namespace

ReportBuffer::ReportBuffer() {
  setp(buffer_, buffer_ + kSize);
  g_registered.store(this, std::memory_order_release);
  platform::notice_forks();
}

ReportBuffer::~ReportBuffer() {
  ReportBuffer* self = this;
  g_registered.compare_exchange_strong(self, nullptr);
  write_out();
}

bool ReportBuffer::write_held() {
  if (pptr() == pbase()) return true;
  published_.store(static_cast<std::size_t>(pptr() - pbase()), std::memory_order_release);
  return write_out();
}

bool ReportBuffer::write_out() {
  if (platform::in_forked_child()) {
    // The lines held in a process forked by a case are the parent's, which
    // the parent writes itself.
    setp(buffer_, buffer_ + kSize);
    return true;
  }
  int idle = kIdle;
  // Rescued: the process is ending and the rescue owns the buffer.
  if (!state_.compare_exchange_strong(idle, kWriting, std::memory_order_acquire)) return false;
  tl_writing = true;
  // What the process printed through the C library comes first, as it came first.
  std::fflush(stdout);
  bool written = platform::write_stdout(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  tl_writing = false;
  setp(buffer_, buffer_ + kSize);
  published_.store(0, std::memory_order_relaxed);
  state_.store(kIdle, std::memory_order_release);
  return written;
}

ReportBuffer::int_type ReportBuffer::overflow(int_type ch) {
  if (!write_out()) return traits_type::eof();
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  *pptr() = traits_type::to_char_type(ch);
  pbump(1);
  return ch;
}

int ReportBuffer::sync() {
  published_.store(static_cast<std::size_t>(pptr() - pbase()), std::memory_order_release);
  if (hold_) return 0;
  return write_out() ? 0 : -1;
}

void ReportBuffer::rescue() {
  // While the coordinating thread writes, what it writes is on its way out,
  // and must be out before whatever the rescue writes next: wait for it,
  // unless this very thread was writing (a fault in the write), or the write
  // does not end.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (;;) {
    int state = kIdle;
    if (state_.compare_exchange_strong(state, kRescued, std::memory_order_acquire)) break;
    if (state == kRescued || tl_writing || std::chrono::steady_clock::now() >= give_up) return;
    std::this_thread::yield();
  }
  platform::write_stdout(buffer_, published_.load(std::memory_order_acquire));
}

void ReportBuffer::forget() { state_.store(kRescued, std::memory_order_release); }

void forget_held_report() {
  if (ReportBuffer* buffer = g_registered.load(std::memory_order_acquire)) buffer->forget();
}

void rescue_held_report() {
  if (ReportBuffer* buffer = g_registered.load(std::memory_order_acquire)) buffer->rescue();
}

}  // namespace zarn::harness
