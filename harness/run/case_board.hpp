// Where worker processes take their cases from: a board in memory shared by
// the coordinator and its workers, holding the position of the next case of
// the plan that nobody has claimed, a stop sign, and for each worker the case
// it runs and since when. A free worker claims the next case itself, so that
// handing out a case costs no message and no wait for the coordinator, and a
// case never waits behind another worker's long one.
//
// A worker records a position in its slot before it claims it, so that when
// it dies, whatever it was about to run or was running is known.
//
// Cases run in the workers' processes and can write to this memory as to any
// other. Each slot sits on pages of its own, and a worker gives up every slot
// but its own, so that a case can only mislead about itself. What the
// coordinator reads here is held within the plan's bounds, and it puts back
// the position of the next case when it finds it lower than it has seen it or
// beyond the plan, and takes back a stop it did not give.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "harness/result.hpp"

namespace zarn::harness {

class CaseBoard {
 public:
  static constexpr std::int64_t kIdle = -1;

  CaseBoard() = default;
  ~CaseBoard();
  CaseBoard(const CaseBoard&) = delete;
  CaseBoard& operator=(const CaseBoard&) = delete;

  // A fresh board for `positions` cases and `workers` slots, replacing any
  // held before (workers forked earlier keep theirs), or why the system
  // refused the memory.
  Result<void> open(std::uint64_t positions, std::size_t workers);

  // In a worker, once forked: the other slots are no longer in its memory.
  void keep_only(std::size_t slot);

  // Where workers are started afresh rather than forked: what a worker needs
  // to open this board, and, in the worker, opening it from that.
  struct Handover {
    std::string memory;  // the shared memory's token (shared_memory.hpp)
    std::uint64_t positions = 0;
    std::uint64_t workers = 0;
  };
  Handover hand_over() const;
  Result<void> take_over(const Handover& handover);

  // In a worker: claims the next case for `slot` and records when it starts.
  // False when every case is claimed or the run stops; the slot is then idle.
  bool claim(std::size_t slot, std::uint64_t& position);

  // In a worker that retires before the run ends: its slot is idle, and its
  // replacement claims the next case.
  void leave(std::size_t slot);

  // In a worker that can no longer answer (a case closed or replaced the
  // descriptors it answers on): its case is failed for that.
  void set_lost_channel(std::size_t slot);
  // In the coordinator, as the slot's worker ended: whether it said so (the
  // mark is cleared for the next worker of the slot).
  bool take_lost_channel(std::size_t slot);

  // No worker claims a case from now on.
  void stop();
  bool stopped() const;
  // Takes back a stop the coordinator did not give.
  void resume();
  // Positions below this one were claimed (or were being claimed); never
  // more than the plan's size.
  std::uint64_t claimed() const;
  // Puts the next position back up to `position` if it is lower.
  void raise_claimed(std::uint64_t position);
  // Puts the next position back down to `position` if it is beyond the plan,
  // where no claim leaves it: true if it was.
  bool lower_overrun(std::uint64_t position);

  struct Running {
    std::int64_t position = kIdle;
    std::chrono::steady_clock::time_point since;
  };
  // What `slot` runs now, as its worker last recorded it: idle unless a
  // position of the plan.
  Running running(std::size_t slot) const;

  // Where in its output file the output of the next case `slot` claims
  // starts: set by its worker before it claims.
  void set_output_start(std::size_t slot, std::uint64_t offset);
  std::uint64_t output_start(std::size_t slot) const;
  // Up to where the coordinator has read `slot`'s output file: a worker
  // empties its file only once all of it was read.
  void set_output_taken(std::size_t slot, std::uint64_t offset);
  std::uint64_t output_taken(std::size_t slot) const;

 private:
  struct Slot {
    std::atomic<std::int64_t> position;
    std::atomic<std::int64_t> since_ns;  // on the steady clock, which every process shares
    std::atomic<std::uint64_t> output_start;
    std::atomic<std::uint64_t> output_taken;
    std::atomic<std::uint32_t> lost_channel;
  };
  struct Header {
    std::atomic<std::uint64_t> next;
    std::atomic<std::uint32_t> stop;
  };
  static_assert(std::atomic<std::int64_t>::is_always_lock_free &&
                    std::atomic<std::uint64_t>::is_always_lock_free &&
                    std::atomic<std::uint32_t>::is_always_lock_free,
                "atomics shared between processes must not hide a lock");

  void close();
  Slot& slot_at(std::size_t index) const;

  // Far enough apart that each slot can be unmapped alone on any page size.
  static constexpr std::size_t kSlotStride = std::size_t{64} << 10;

  Header* header_ = nullptr;
  std::size_t bytes_ = 0;
  std::size_t workers_ = 0;
  std::uint64_t positions_ = 0;
};

}  // namespace zarn::harness
