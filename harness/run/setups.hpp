// Running the set-ups and tear-downs a test program declared
// (zarn/harness/setup.hpp) around the cases of one process.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "zarn/harness/test_descriptor.hpp"

namespace zarn::harness {

// On the case's thread, before its body: runs, once in this process, each
// set-up the case needs that has not run yet (the run's, then its suite's),
// each while no other set-up runs. Returns why the case cannot run, when one
// of them failed, now or before; nothing otherwise. A failing set-up's own
// notice goes where the case's output goes.
std::optional<std::string> prepare_for(const TestDescriptor& test);

// When this process is done with cases: the tear-downs of the set-ups that
// ran here and succeeded, the latest first, each failure's notice written to
// `err`; afterwards every set-up is due again, as for a new run.
void tear_down(std::ostream& err);

}  // namespace zarn::harness
