// A case that calls exit or quick_exit while cases run in the harness's own
// process would end the run quietly, with whatever status it gave (0 too):
// no line for the cases still running, no summary, the cases after it never
// run, and a status that may read as a pass. While an `ExitGuard` lives, such
// a call ends the run as a crash there does instead: the report lines held
// back and the running cases' output reach the standard output, then a line
// naming the case and the call, and the process ends at once with status
// 101.
//
// What no code of the process sees coming (_exit, a signal handler that calls
// it, exec) cannot be caught here; the premature-exit file
// (run/premature_exit_file.hpp), left in place, and the JUnit file, absent,
// tell a build system that such a run did not end.
#pragma once

namespace zarn::harness {

class ExitGuard {
 public:
  // Guards may overlap (a run inside a case of another run): the calls are
  // watched while any lives.
  ExitGuard();
  ~ExitGuard();
  ExitGuard(const ExitGuard&) = delete;
  ExitGuard& operator=(const ExitGuard&) = delete;
};

}  // namespace zarn::harness
