// Processes forked by cases. A case may fork (a death test, a helper that
// execs a program); the child is a copy of the harness in the middle of a
// run, and must not act as the harness: it must not write the report lines
// held for the parent, nor rescue the parent's captured output when it
// crashes, and what it prints goes to its own standard output.
#pragma once

namespace zarn::harness::platform {

// From now on `in_forked_child` tells a forked child from the harness's
// process.
void notice_forks();

// Runs `hook` in the child of every fork from now on, on the forking thread,
// after the hooks given before it. The same hook given twice runs once.
void when_forked(void (*hook)());

// Whether this process is a child forked from the harness's process after the
// first call to `when_forked`. Async-signal-safe.
bool in_forked_child();

}  // namespace zarn::harness::platform
