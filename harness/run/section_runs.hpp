// The sections of the case running on this thread: which path this run of
// its body takes, and whether another run is needed for the paths not yet
// taken. The case runner reruns the body while `another_run()` says so.
#pragma once

#include <memory>
#include <string>

namespace zarn::harness {

struct SectionTree;

// The calling thread's section runs for the scope's lifetime, starting with
// the body's first run; a case running inside another (a test of the
// harness) has its own.
class SectionRuns {
 public:
  SectionRuns();
  ~SectionRuns();
  SectionRuns(const SectionRuns&) = delete;
  SectionRuns& operator=(const SectionRuns&) = delete;

  // Called after a run of the body: true when a path is left to take, and
  // then the next run starts. False when the last run entered no section or
  // finished nothing (a body whose sections change from run to run would
  // otherwise never end).
  bool another_run();

  // The path ("outer/inner") of the innermost section that the run's
  // escaping exception left, or an empty text; kept for a failure that is
  // only caught once every section is left.
  std::string escaped_from() const;

  // The path of the sections the body is in now, or an empty text.
  std::string current_path() const;

  // The tree, made when the body meets its first section: a case without
  // sections allocates nothing for them.
  SectionTree& tree();

 private:
  std::unique_ptr<SectionTree> tree_;
  SectionRuns* previous_;
};

// The path of the sections the calling thread is in now, "outer/inner", or
// an empty text outside sections and cases.
std::string current_section_path();

}  // namespace zarn::harness
