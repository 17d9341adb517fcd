// What the coordinator and its worker processes say to each other. Both are
// the same program, forked, so a case is named by its descriptor's address.
//
//   coordinator -> worker: a Request, fixed size
//   worker -> coordinator: the answer's size (8 bytes), then the answer: its
//     kind, then for a result the encoded CaseResult (result_codec.hpp) and
//     where the worker's output file ended after the case; for a refused
//     thread the system's reason
//
// A new worker first starts a thread of the size cases get and answers
// kReady, or kThreadRefused when the system refuses it: a run refused
// threads has then begun no case's line.
//
// A worker runs one request at a time, in the order received, and takes the
// next only once it has answered. A case's output starts where the previous
// case's ended, or at 0 when that end was at or past kOutputRestart: the
// worker then empties its output file, so that it never grows without bound.
#pragma once

#include <cstdint>

#include "zarn/harness/test_descriptor.hpp"

namespace harness::worker_protocol {

struct Request {
  const TestDescriptor* test = nullptr;
  std::uint64_t measure = 0;  // 1: measure a benchmark; 0: run once
};

enum Answer : std::uint64_t { kResult = 0, kThreadRefused = 1, kReady = 2 };

inline constexpr std::uint64_t kOutputRestart = std::uint64_t{1} << 20;

// Where the next case's output starts, given where the last one's ended.
constexpr std::uint64_t next_output_start(std::uint64_t last_end) {
  return last_end >= kOutputRestart ? 0 : last_end;
}

}  // namespace harness::worker_protocol
