// What the coordinator and its worker processes say to each other, both
// directions, as typed messages: the one place that knows their bytes. Both
// ends are the same program on the same machine, so a worker finds the plan
// where the coordinator left it (where the system cannot fork, the worker is
// handed it as it starts: worker_handover.hpp), a case is named by its
// position in the plan,
// and numbers travel as fixed-size numbers in this machine's order. Workers
// take their cases from the case board (case_board.hpp), not from messages.
//
//   worker -> coordinator, on its answer pipe: messages, each the worker's
//     mark (8 bytes, a number the coordinator drew for it as it started it),
//     its size (8 bytes) and then its kind and what the kind carries:
//       Ready                     the worker can start threads of the cases' size
//       ThreadRefused, reason     it cannot: the system's reason
//       Result, position, the case's result, and where the case's output
//                                 starts and ends in the worker's output file
//       Ignored, position         a case planned to be reported as ignored
//       Starting, position        when cases wait to be reported as started
//   coordinator -> worker, on its request pipe: when cases wait to be reported
//     as started, one byte (kGo) per Starting, once the case's line is begun.
//
// A new worker first starts a thread of the size cases get and answers
// Ready, or ThreadRefused when the system refuses it: a run refused threads
// has then begun no case's line.
//
// A worker runs one case at a time and answers for it before it claims the
// next, so that its answers may wait in the pipe while the coordinator is
// busy. A case's output starts where the previous case's ended, or at 0 when
// that end was at or past kOutputRestart and the coordinator has read the
// file up to it: the worker then empties its output file, so that it never
// grows without bound. Before it claims a case, a worker records on the board
// where that case's output will start. A worker that finds nothing more to
// claim ends with status 0.
//
// A case runs in the worker's process and may write on the answer pipe (a
// case that writes on every descriptor it finds). Bytes that do not start
// with the worker's mark are the case's: the coordinator skips to the next
// mark, and fails the case whose result comes next, whose bytes they were.
// A marked message the coordinator cannot read whole (a size no worker
// sends, an unknown kind, a body cut short or out of range) is garbled: the
// worker is no longer to be trusted.
//
// A result carries everything a CaseResult holds except what the coordinator
// knows better: which case it was (`test`) and what it printed (`captured`,
// read from the worker's output file). New fields of CaseResult travel here
// and nowhere else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "harness/report/case_result.hpp"

namespace zarn::harness::worker_protocol {

enum class Kind : std::uint64_t { Result = 0, ThreadRefused = 1, Ready = 2, Ignored = 3, Starting = 4 };

// The byte that lets a case waiting to be reported as started run.
inline constexpr char kGo = 1;

inline constexpr std::uint64_t kOutputRestart = std::uint64_t{1} << 20;

// No answer comes near this: a case's failure message is the longest part
// of one. A marked message claiming more is not the worker's.
inline constexpr std::uint64_t kLongestMessage = std::uint64_t{1} << 28;

// Where a case's output lies in its worker's output file: [start, end).
struct OutputSpan {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
};

// A worker's answer, read whole. Only the fields of its kind are filled.
struct Answer {
  Kind kind = Kind::Ready;
  std::uint64_t position = 0;  // Result, Ignored, Starting
  CaseResult result;           // Result: without `test` and `captured`
  OutputSpan output;           // Result
  std::string reason;          // ThreadRefused
};

// The worker's side: each fills `message` (emptied first, its capacity kept)
// with one whole message from the worker marked `mark`, ready to write.
void write_ready(std::string& message, std::uint64_t mark);
void write_thread_refused(std::string& message, std::uint64_t mark, std::string_view reason);
void write_ignored(std::string& message, std::uint64_t mark, std::uint64_t position);
void write_starting(std::string& message, std::uint64_t mark, std::uint64_t position);
void write_result(std::string& message, std::uint64_t mark, std::uint64_t position, const CaseResult& result,
                  OutputSpan output);

// The coordinator's side: what starts at the front of `inbox`, read from the
// worker marked `mark`.
struct Read {
  enum class Status {
    Whole,    // `answer` holds a message of `length` bytes
    Partial,  // the start of one; the rest has still to come
    Foreign,  // bytes the worker did not write: `length` of them to skip
    Garbled,  // marked, but no message a worker sends
  };
  Status status = Status::Partial;
  std::size_t length = 0;
  Answer answer;
};
Read read_answer(std::string_view inbox, std::uint64_t mark);

}  // namespace zarn::harness::worker_protocol
