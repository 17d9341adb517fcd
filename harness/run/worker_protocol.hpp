// What the coordinator and its worker processes say to each other. Both are
// the same program, forked, so a worker finds the plan where the coordinator
// left it, and a case is named by its position in the plan. Workers take
// their cases from the case board (case_board.hpp), not from messages.
//
//   worker -> coordinator, on its answer pipe: messages, each the worker's
//     mark (8 bytes, a number the coordinator drew for it as it started it),
//     its size (8 bytes) and then its kind and what the kind carries:
//       kReady                    the worker can start threads of the cases' size
//       kThreadRefused, reason    it cannot: the system's reason
//       kResult, position, the encoded CaseResult (result_codec.hpp), and where
//                                 the case's output starts and ends in the
//                                 worker's output file
//       kIgnored, position        a case planned to be reported as ignored
//       kStarting, position       when cases wait to be reported as started
//   coordinator -> worker, on its request pipe: when cases wait to be reported
//     as started, one byte per kStarting, once the case's line is begun.
//
// A new worker first starts a thread of the size cases get and answers
// kReady, or kThreadRefused when the system refuses it: a run refused
// threads has then begun no case's line.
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
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zarn::harness::worker_protocol {

enum Answer : std::uint64_t { kResult = 0, kThreadRefused = 1, kReady = 2, kIgnored = 3, kStarting = 4 };

inline constexpr std::uint64_t kOutputRestart = std::uint64_t{1} << 20;

// No answer comes near this: a case's failure message is the longest part
// of one. A marked message claiming more is not the worker's.
inline constexpr std::uint64_t kLongestMessage = std::uint64_t{1} << 28;

// Starts `message` (emptied first) as one of `kind` from the worker marked
// `mark`; what the kind carries is appended after, and `seal` closes it.
void begin_message(std::string& message, std::uint64_t mark, Answer kind);
// Fills in the size of a message begun with `begin_message`.
void seal(std::string& message);

// What starts at the front of `inbox`, read from the worker marked `mark`.
struct Framed {
  enum class Kind {
    Whole,      // a message: `body` is its kind and what it carries
    Partial,    // the start of one; the rest has still to come
    Foreign,    // bytes the worker did not write: `length` of them to skip
    Oversized,  // marked, but of a size no worker sends
  };
  Kind kind = Kind::Partial;
  std::string_view body;
  std::size_t length = 0;  // Whole: what the message takes, mark and size included
};
Framed next_message(std::string_view inbox, std::uint64_t mark);


}  // namespace zarn::harness::worker_protocol
