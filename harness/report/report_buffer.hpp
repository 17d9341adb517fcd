// The report's buffer on the standard output. On a terminal a reader watches
// the run, so every flush writes; on a pipe or a file the run may hold lines
// back so that those of many cases go out in one write, since each write is a
// system call and a trivial case would otherwise spend one on its line alone.
// Held lines are written when the buffer fills, when the run asks (it does
// whenever it is about to wait for the cases), and when holding stops.
//
// A process-ending failure (a fatal signal, std::terminate) writes what is
// held before the captured output it rescues, so no line of a finished case
// is lost: `rescue_held_report` reads only what the last flush published, with
// no lock, and claims the buffer so that the coordinating thread never
// rewrites it meanwhile. When the coordinating thread is writing lines out at
// that moment, the rescue waits (briefly) for that write to end, so that those
// lines still come before the rescued output.
#pragma once

#include <atomic>
#include <cstddef>
#include <streambuf>

namespace zarn::harness {

class ReportBuffer : public std::streambuf {
 public:
  // Writes to the standard output, every flush at once until told otherwise.
  // Registers itself for `rescue_held_report`; one at a time per process.
  ReportBuffer();
  // Writes what is left.
  ~ReportBuffer() override;
  ReportBuffer(const ReportBuffer&) = delete;
  ReportBuffer& operator=(const ReportBuffer&) = delete;

  // Whether a flush may hold its lines back. When holding stops, the next
  // flush writes everything held.
  void hold_lines(bool hold) { hold_ = hold; }

  // Writes everything flushed so far now, held or not. Returns false when the
  // write failed (the system's error number tells why).
  bool write_held();

 protected:
  int_type overflow(int_type ch) override;
  int sync() override;

 private:
  friend void rescue_held_report();
  friend void forget_held_report();
  bool write_out();
  void rescue();
  void forget();

  enum State : int { kIdle, kWriting, kRescued };
  static constexpr std::size_t kSize = 32 * 1024;
  char buffer_[kSize];
  // Bytes at the start of buffer_ complete at the last flush; the rescue
  // writes these and no more.
  std::atomic<std::size_t> published_{0};
  std::atomic<int> state_{kIdle};
  bool hold_ = false;
};

// Writes what the process's report buffer holds from its last flush, once.
// For a process-ending failure: takes no lock and is async-signal-safe (it
// may wait up to two seconds for a write under way); afterwards the buffer
// writes nothing more.
void rescue_held_report();

// For a copy of the process that must write no report (a worker process):
// drops what the report buffer holds, without writing it, and makes it write
// nothing from now on.
void forget_held_report();

}  // namespace zarn::harness
