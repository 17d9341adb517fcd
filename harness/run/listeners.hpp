// Telling the listeners a test program added (zarn/harness/listener.hpp) what
// the coordinator sees.
#pragma once

#include <span>
#include <vector>

#include "harness/report/case_result.hpp"
#include "zarn/harness/listener.hpp"

namespace zarn::harness {

// The listeners added so far, in order.
std::span<Listener* const> added_listeners();

// A finished case as a listener sees it.
CaseEnd case_end_of(const CaseResult& result);

// The totals of a run (or round) as a listener sees them.
RunTotals run_totals_of(const RunCounts& counts);

}  // namespace zarn::harness
