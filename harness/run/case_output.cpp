// Chunked case output, the table of listed outputs and the lock-free rescue.
#include "harness/run/case_output.hpp"

#include <algorithm>
#include <cstring>
#include <new>
#include <thread>

#include "harness/platform/standard_output.hpp"

namespace zarn::harness {

struct CaseOutput::Chunk {
  explicit Chunk(std::size_t size) : capacity(size) {}
  char* data() { return reinterpret_cast<char*>(this + 1); }
  const char* data() const { return reinterpret_cast<const char*>(this + 1); }

  static Chunk* make(std::size_t capacity) { return new (::operator new(sizeof(Chunk) + capacity)) Chunk(capacity); }
  static void destroy(Chunk* chunk) {
    chunk->~Chunk();
    ::operator delete(chunk);
  }

  std::atomic<Chunk*> next{nullptr};
  std::atomic<std::size_t> used{0};  // bytes of data() written and published
  const std::size_t capacity;
};

namespace {

// Chunks grow with the output, so a case that prints a line costs little and
// one that prints megabytes needs few chunks; the cap bounds the slack.
constexpr std::size_t kSmallestChunk = 256;
constexpr std::size_t kLargestChunk = std::size_t{1} << 20;

// Outputs of the cases that are running, one slot each. The table has room
// for far more cases than a run has workers; an output that finds no free
// slot is simply not rescued.
constexpr std::size_t kSlots = 4096;
CaseOutput* const kClaimed = reinterpret_cast<CaseOutput*>(alignof(CaseOutput));
std::atomic<CaseOutput*> g_slots[kSlots];

// Each slot's value is a listed output, nullptr, or kClaimed once the rescue
// has taken it.
int list(CaseOutput* output) {
  for (std::size_t i = 0; i < kSlots; ++i) {
    CaseOutput* expected = nullptr;
    if (g_slots[i].compare_exchange_strong(expected, output)) return static_cast<int>(i);
  }
  return -1;
}

void write_text(std::string_view text) { platform::write_stdout(text.data(), text.size()); }

}  // namespace

CaseOutput::CaseOutput(std::string_view case_name) : name_(case_name) { slot_ = list(this); }

CaseOutput::~CaseOutput() {
  unlist();
  for (Chunk* chunk = head_.load(); chunk != nullptr;) {
    Chunk* next = chunk->next.load();
    Chunk::destroy(chunk);
    chunk = next;
  }
}

void CaseOutput::unlist() {
  if (slot_ < 0) return;
  CaseOutput* expected = this;
  if (!g_slots[slot_].compare_exchange_strong(expected, nullptr)) {
    // The rescue is writing this output: the process is ending. Freeing the
    // chunks now would pull them from under it, so wait for the end.
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  slot_ = -1;
}

bool CaseOutput::append(const char* text, std::size_t size) {
  std::lock_guard lock(mutex_);
  if (closed_) return false;
  while (size > 0) {
    if (tail_ == nullptr || tail_->used.load(std::memory_order_relaxed) == tail_->capacity) {
      Chunk* chunk = Chunk::make(std::min(kLargestChunk, std::max({kSmallestChunk, total_, size})));
      if (tail_ == nullptr) {
        head_.store(chunk, std::memory_order_release);
      } else {
        tail_->next.store(chunk, std::memory_order_release);
      }
      tail_ = chunk;
    }
    const std::size_t used = tail_->used.load(std::memory_order_relaxed);
    const std::size_t count = std::min(size, tail_->capacity - used);
    std::memcpy(tail_->data() + used, text, count);
    tail_->used.store(used + count, std::memory_order_release);
    text += count;
    size -= count;
    total_ += count;
  }
  return true;
}

std::string CaseOutput::close() {
  unlist();
  std::lock_guard lock(mutex_);
  closed_ = true;
  std::string text;
  text.reserve(total_);
  for (Chunk* chunk = head_.exchange(nullptr); chunk != nullptr;) {
    text.append(chunk->data(), chunk->used.load(std::memory_order_relaxed));
    Chunk* next = chunk->next.load(std::memory_order_relaxed);
    Chunk::destroy(chunk);
    chunk = next;
  }
  tail_ = nullptr;
  total_ = 0;
  return text;
}

void CaseOutput::write_in_handler() const {
  const Chunk* chunk = head_.load(std::memory_order_acquire);
  if (chunk == nullptr) return;
  write_text("---- ");
  write_text(name_);
  write_text(" stdout ----\n");
  for (; chunk != nullptr; chunk = chunk->next.load(std::memory_order_acquire)) {
    platform::write_stdout(chunk->data(), chunk->used.load(std::memory_order_acquire));
  }
  write_text("\n");
}

void rescue_running_output() {
  for (std::atomic<CaseOutput*>& slot : g_slots) {
    CaseOutput* output = slot.load();
    if (output == nullptr || output == kClaimed) continue;
    if (slot.compare_exchange_strong(output, kClaimed)) output->write_in_handler();
  }
}

}  // namespace zarn::harness
