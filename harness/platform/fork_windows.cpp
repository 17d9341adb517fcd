// Windows has no fork: every process starts afresh from its program, so no
// process is ever a copy of the harness in the middle of a run.
#include "harness/platform/fork.hpp"

namespace zarn::harness::platform {

void notice_forks() {}

void when_forked(void (*)()) {}

bool in_forked_child() { return false; }

}  // namespace zarn::harness::platform
