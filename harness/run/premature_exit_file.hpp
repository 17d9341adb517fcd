// The file by which a build system tells a test program that ended as it
// chose from one cut short (a case that called exit, _exit or exec, a crash,
// a kill): the program makes it as it starts and removes it when it ends by
// its own choice, whatever its status. A file still there afterwards marks
// the run as failed, even when the process's status says it passed.
#pragma once

#include "harness/options/environment.hpp"
#include "harness/result.hpp"

namespace zarn::harness {

// Makes the file that TEST_PREMATURE_EXIT_FILE names (when set and not
// empty), keeping what it holds if it exists, and remembers it for
// `remove_premature_exit_file`. Fails saying why, naming the path and the
// setting. Never prints.
Result<void> make_premature_exit_file(const Environment& env);

// Removes the file made by `make_premature_exit_file`, if any: the process
// ends as the harness chose. Does nothing in a process forked from the
// harness's (a worker, or a case's child).
void remove_premature_exit_file();

}  // namespace zarn::harness
