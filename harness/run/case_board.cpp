// The case board in shared memory.
#include "harness/run/case_board.hpp"

#include <new>
#include <utility>

#include "harness/platform/shared_memory.hpp"

namespace zarn::harness {

CaseBoard::~CaseBoard() { close(); }

void CaseBoard::close() {
  platform::unmap_shared_memory(header_, bytes_);
  header_ = nullptr;
  slots_ = nullptr;
  bytes_ = 0;
}

Result<void> CaseBoard::open(std::uint64_t positions, std::size_t workers) {
  close();
  static_assert(alignof(Slot) <= alignof(Header) || sizeof(Header) % alignof(Slot) == 0);
  const std::size_t bytes = sizeof(Header) + workers * sizeof(Slot);
  Result<void*> mapped = platform::map_shared_memory(bytes);
  if (!mapped) return std::move(mapped).cause();
  void* memory = mapped.value();
  header_ = new (memory) Header{};
  slots_ = reinterpret_cast<Slot*>(static_cast<char*>(memory) + sizeof(Header));
  for (std::size_t i = 0; i < workers; ++i) {
    new (&slots_[i]) Slot{};
    slots_[i].position.store(kIdle);
  }
  bytes_ = bytes;
  positions_ = positions;
  return {};
}

bool CaseBoard::claim(std::size_t slot, std::uint64_t& position) {
  Slot& mine = slots_[slot];
  position = header_->next.load();
  for (;;) {
    if (header_->stop.load() != 0 || position >= positions_) {
      mine.position.store(kIdle);
      return false;
    }
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    mine.since_ns.store(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    mine.position.store(static_cast<std::int64_t>(position));
    if (header_->next.compare_exchange_weak(position, position + 1)) return true;
  }
}

void CaseBoard::stop() {
  if (header_ != nullptr) header_->stop.store(1);
}

bool CaseBoard::stopped() const { return header_ != nullptr && header_->stop.load() != 0; }

std::uint64_t CaseBoard::claimed() const {
  const std::uint64_t next = header_->next.load();
  return next < positions_ ? next : positions_;
}

void CaseBoard::raise_claimed(std::uint64_t position) {
  std::uint64_t next = header_->next.load();
  while (next < position && !header_->next.compare_exchange_weak(next, position)) {
  }
}

void CaseBoard::leave(std::size_t slot) { slots_[slot].position.store(kIdle); }

void CaseBoard::set_lost_channel(std::size_t slot) { slots_[slot].lost_channel.store(1); }

bool CaseBoard::take_lost_channel(std::size_t slot) { return slots_[slot].lost_channel.exchange(0) != 0; }

CaseBoard::Running CaseBoard::running(std::size_t slot) const {
  Running running;
  running.position = slots_[slot].position.load();
  if (running.position < 0 || static_cast<std::uint64_t>(running.position) >= positions_) running.position = kIdle;
  running.since = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(slots_[slot].since_ns.load()));
  return running;
}

void CaseBoard::set_output_start(std::size_t slot, std::uint64_t offset) {
  slots_[slot].output_start.store(offset);
}

std::uint64_t CaseBoard::output_start(std::size_t slot) const { return slots_[slot].output_start.load(); }

void CaseBoard::set_output_taken(std::size_t slot, std::uint64_t offset) {
  slots_[slot].output_taken.store(offset);
}

std::uint64_t CaseBoard::output_taken(std::size_t slot) const { return slots_[slot].output_taken.load(); }

}  // namespace zarn::harness
