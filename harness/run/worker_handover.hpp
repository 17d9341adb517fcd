// What a worker started afresh (where the system cannot fork) cannot find in
// place as a fork would: its settings, the plan of the run and the case
// board. The coordinator writes it as the worker starts; the worker, the same
// program, reads it back and serves cases as a forked worker does. A planned
// case whose code lies in the program's own image travels whole, its code as
// offsets in the image (program_image.hpp); any other is named, and the
// worker finds it in the registry the program hands the harness.
#pragma once

#include <span>
#include <string>

#include "harness/platform/worker_process.hpp"
#include "harness/run/worker.hpp"
#include "zarn/harness/test_descriptor.hpp"

namespace zarn::harness {

// What the worker `settings` describe needs, with the board it claims from.
std::string encode_handover(const WorkerSettings& settings, const CaseBoard& board);

// In a worker started afresh: rebuilds the plan (named cases from
// `registry`, the one the program hands the harness), serves cases, and ends
// the process. A handover it cannot use (a case the registry lacks) is
// answered as a refusal, so that the run stops saying why.
[[noreturn]] void serve_handed_over(platform::StartedWorker& started,
                                    std::span<const TestDescriptor* const> registry);

}  // namespace zarn::harness
