// What a worker started afresh (where the system cannot fork) cannot find in
// place as a fork would: its settings, the plan of the run by case name, and
// the case board. The coordinator writes it as the worker starts; the worker,
// the same program with the same registry, reads it back and serves cases as
// a forked worker does.
#pragma once

#include <span>
#include <string>

#include "harness/platform/worker_process.hpp"
#include "harness/run/worker.hpp"
#include "zarn/harness/test_descriptor.hpp"

namespace zarn::harness {

// What the worker `settings` describe needs, with the board it claims from.
std::string encode_handover(const WorkerSettings& settings, const CaseBoard& board);

// In a worker started afresh: rebuilds the plan from `registry` (the one the
// program hands the harness, as in the coordinator), serves cases, and ends
// the process. A handover it cannot use (a case the registry lacks) is
// answered as a refusal, so that the run stops saying why.
[[noreturn]] void serve_handed_over(platform::StartedWorker& started,
                                    std::span<const TestDescriptor* const> registry);

}  // namespace zarn::harness
