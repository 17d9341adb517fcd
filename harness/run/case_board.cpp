// The case board in shared memory.
#include "harness/run/case_board.hpp"

#include <new>
#include <utility>

#include "harness/platform/shared_memory.hpp"

namespace zarn::harness {

CaseBoard::~CaseBoard() { close(); }

// Both `open` and `take_over` call this first, so if either fails, the old board is gone too:
// `header_` is null and `stopped()` answers false.
void CaseBoard::close() {
  platform::unmap_shared_memory(header_, bytes_);
  header_ = nullptr;
  bytes_ = 0;
  workers_ = 0;
}

// The header fills stride 0, so slot 0 starts 64 KiB in and slot 2 at 192 KiB. The index is not
// checked against `workers_`.
CaseBoard::Slot& CaseBoard::slot_at(std::size_t index) const {
  return *reinterpret_cast<Slot*>(reinterpret_cast<char*>(header_) + (index + 1) * kSlotStride);
}

Result<void> CaseBoard::open(std::uint64_t positions, std::size_t workers) {
  close();
  static_assert(sizeof(Header) <= kSlotStride && sizeof(Slot) <= kSlotStride);
  const std::size_t bytes = (workers + 1) * kSlotStride;
  Result<void*> mapped = platform::map_shared_memory(bytes);
  if (!mapped) return std::move(mapped).cause();
  header_ = new (mapped.value()) Header{};
  bytes_ = bytes;
  workers_ = workers;
  for (std::size_t i = 0; i < workers; ++i) {
    new (&slot_at(i)) Slot{};
    // A zeroed position would read as case 0 running, so idle has to be stored explicitly.
    slot_at(i).position.store(kIdle);
  }
  positions_ = positions;
  return {};
}

// Afterwards `slot_at` may be used in this process only with `kept`; the header stays mapped, so
// claiming still works.
void CaseBoard::keep_only(std::size_t kept) {
  for (std::size_t i = 0; i < workers_; ++i) {
    if (i != kept) platform::unmap_shared_memory(&slot_at(i), kSlotStride);
  }
}

CaseBoard::Handover CaseBoard::hand_over() const {
  return {platform::shared_memory_token(header_), positions_, workers_};
}

Result<void> CaseBoard::take_over(const Handover& handover) {
  close();
  // Checked before the size is computed, so a garbled count cannot overflow the multiplication.
  if (handover.workers > (std::uint64_t{1} << 20)) return Error{"the case board handed over is garbled"};
  const std::size_t size = (static_cast<std::size_t>(handover.workers) + 1) * kSlotStride;
  Result<void*> mapped = platform::map_handed_over_shared_memory(handover.memory, size);
  if (!mapped) return std::move(mapped).cause();
  // Only a cast, where `open` constructs: constructing here would reset counters that other
  // processes are using.
  header_ = static_cast<Header*>(mapped.value());
  bytes_ = size;
  workers_ = static_cast<std::size_t>(handover.workers);
  positions_ = handover.positions;
  return {};
}

bool CaseBoard::claim(std::size_t slot, std::uint64_t& position) {
  Slot& mine = slot_at(slot);
  position = header_->next.load();
  for (;;) {
    if (header_->stop.load() != 0 || position >= positions_) {
      mine.position.store(kIdle);
      return false;
    }
    // The start time is stored before the position, and `running` reads them in the opposite
    // order, so a newly seen position never comes with the previous case's start time.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    mine.since_ns.store(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    mine.position.store(static_cast<std::int64_t>(position));
    // A failed exchange reloads `position`, and the loop checks the bounds and records the slot
    // again. With 5 positions, two workers may both read 4: one claims it, the other then sees 5
    // and goes idle.
    if (header_->next.compare_exchange_weak(position, position + 1)) return true;
  }
}

void CaseBoard::stop() {
  if (header_ != nullptr) header_->stop.store(1);
}

void CaseBoard::resume() {
  if (header_ != nullptr) header_->stop.store(0);
}

bool CaseBoard::stopped() const { return header_ != nullptr && header_->stop.load() != 0; }

std::uint64_t CaseBoard::claimed() const {
  const std::uint64_t next = header_->next.load();
  return next < positions_ ? next : positions_;
}

// A failed exchange reloads `next`, so the loop ends without a write once claims have reached
// `position`; it never lowers the counter.
void CaseBoard::raise_claimed(std::uint64_t position) {
  std::uint64_t next = header_->next.load();
  while (next < position && !header_->next.compare_exchange_weak(next, position)) {
  }
}

bool CaseBoard::lower_overrun(std::uint64_t position) {
  std::uint64_t next = header_->next.load();
  // `next` equal to `positions_` is the normal end of a plan: with 10 positions, 10 is left alone
  // and 11 is replaced.
  while (next > positions_) {
    if (header_->next.compare_exchange_weak(next, position)) return true;
  }
  return false;
}

void CaseBoard::leave(std::size_t slot) { slot_at(slot).position.store(kIdle); }

void CaseBoard::set_lost_channel(std::size_t slot) { slot_at(slot).lost_channel.store(1); }

// Reading and clearing are one atomic step, so a mark is reported once.
bool CaseBoard::take_lost_channel(std::size_t slot) { return slot_at(slot).lost_channel.exchange(0) != 0; }

CaseBoard::Running CaseBoard::running(std::size_t slot) const {
  Running running;
  running.position = slot_at(slot).position.load();
  // With 10 positions, a recorded 12 or -7 is reported as idle, so callers can index the plan with
  // any other value.
  if (running.position < 0 || static_cast<std::uint64_t>(running.position) >= positions_) running.position = kIdle;
  running.since = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(slot_at(slot).since_ns.load()));
  return running;
}

void CaseBoard::set_output_start(std::size_t slot, std::uint64_t offset) {
  slot_at(slot).output_start.store(offset);
}

std::uint64_t CaseBoard::output_start(std::size_t slot) const { return slot_at(slot).output_start.load(); }

void CaseBoard::set_output_taken(std::size_t slot, std::uint64_t offset) {
  slot_at(slot).output_taken.store(offset);
}

std::uint64_t CaseBoard::output_taken(std::size_t slot) const { return slot_at(slot).output_taken.load(); }

}  // namespace zarn::harness
