// A statement's process on Windows: not there yet. Windows cannot fork a
// copy of the case's thread; the statement would have to be reached again by
// starting the test program afresh on the same case. Until then the check
// reports that no process could start, and the case fails saying so.
#include "harness/platform/statement_process.hpp"

namespace zarn::harness::platform {

StatementEnd run_statement_process(StatementBody, void*, SourceLocation) {
  StatementEnd end;
  end.how = StatementEnd::How::NotStarted;
  end.thrown = "a statement's own process is not available on Windows yet";
  return end;
}

}  // namespace zarn::harness::platform
