// What the coordinator and its worker processes say to each other. Both are
// the same program, forked, so a worker finds the plan where the coordinator
// left it, and a case is named by its position in the plan. Workers take
// their cases from the case board (case_board.hpp), not from messages.
//
//   worker -> coordinator, on its answer pipe: messages, each its size
//     (8 bytes) and then its kind and what the kind carries:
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
#pragma once

#include <cstdint>

namespace zarn::harness::worker_protocol {

enum Answer : std::uint64_t { kResult = 0, kThreadRefused = 1, kReady = 2, kIgnored = 3, kStarting = 4 };

inline constexpr std::uint64_t kOutputRestart = std::uint64_t{1} << 20;


}  // namespace zarn::harness::worker_protocol
