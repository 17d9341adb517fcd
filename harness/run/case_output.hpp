// What one case printed, kept so that it can be shown at any moment: in the
// report once the case ends, or, when the process is ending (std::terminate,
// a fatal signal), straight from the handler that sees it go.
//
// The text is kept in chunks that never move once written. Appending fills the
// last chunk or links a new one and publishes each step with an atomic store,
// so a signal handler can read what was written without taking a lock. Every
// live output is listed in a fixed table of atomic slots; the rescue claims
// each listed output before writing it, and a claimed output is never freed
// (its owner waits for the process to end instead), so the rescue never reads
// freed memory.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace zarn::harness {

// Held by a shared pointer while capturing: threads that the case starts hold
// a share, since they may outlive it.
class CaseOutput : public std::enable_shared_from_this<CaseOutput> {
 public:
  // `case_name` is not copied: it must outlive the output (case names live
  // as long as the program).
  explicit CaseOutput(std::string_view case_name);
  // Unlists the output and frees its chunks.
  ~CaseOutput();
  CaseOutput(const CaseOutput&) = delete;
  CaseOutput& operator=(const CaseOutput&) = delete;

  // Appends `size` bytes; false once the output is closed (the writer then
  // writes to the real stream instead). Safe to call from several threads.
  bool append(const char* text, std::size_t size);

  // Everything written so far as one string of exactly its size; later
  // writes are refused. For the end of the case: output of a thread it left
  // running then goes to the real stream. The output is unlisted first (a
  // later rescue no longer shows it) and each chunk is freed once copied, so
  // a large output is not held twice for long.
  std::string close();

  std::string_view name() const { return name_; }

 private:
  struct Chunk;
  friend void rescue_running_output();
  void unlist();
  void write_in_handler() const;

  std::string_view name_;
  std::mutex mutex_;  // among appending threads; the rescue never takes it
  std::atomic<Chunk*> head_{nullptr};
  Chunk* tail_ = nullptr;
  std::size_t total_ = 0;
  int slot_ = -1;  // index in the table of listed outputs, -1 when not listed
  bool closed_ = false;
};

// Writes the output of every listed case, each under a "---- NAME stdout ----"
// line and followed by a line end, to the standard output. Uses only
// async-signal-safe calls and takes no lock, so it may run inside a signal
// handler while other threads go on printing; each output is written at most
// once per process.
void rescue_running_output();

}  // namespace zarn::harness
