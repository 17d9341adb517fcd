// How long a worker process lives, beyond the pipes it answers on: it ends
// when its coordinator ends, however that happens, and its coordinator learns
// of its end from the system, not from a pipe that a process the case forked
// may still hold open. Everything here depends on the operating system.
#pragma once

#include <span>

namespace zarn::harness::platform {

// In a new worker: the system ends it (SIGKILL) when the process that started
// it ends. `parent` is that process's id as the worker's starter saw it, so
// that a parent already gone before this call ends the worker at once.
void end_with_parent(int parent);

// A descriptor that becomes readable once the child `pid` has ended (it is
// not reaped), closed on exec; -1 where the system offers none, and the
// caller then looks for itself (`child_has_ended`).
int watch_child(int pid);

// In a new worker: closes every descriptor above the standard three that the
// starter kept to itself (close-on-exec: its report files, its pipes to other
// workers) but those in `keep`. What the program opened to share stays open.
void close_private_descriptors(std::span<const int> keep);

}  // namespace zarn::harness::platform
