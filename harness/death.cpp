// Checks that a statement ends its process: the statement runs in a process
// of its own (harness/platform/statement_process.hpp), and how that process
// ended is judged and described here.
#include "zarn/harness/death.hpp"

#include <cstdio>
#include <iostream>

#include "harness/platform/statement_process.hpp"

namespace zarn::harness::detail {

namespace {

struct Statement {
  StatementFn run;
  void* statement;
};

// In the statement's process: the statement, then whatever it wrote to the
// C++ streams flushed, as a program's end would.
std::string run_in_process(void* argument) {
  const Statement& job = *static_cast<const Statement*>(argument);
  std::string thrown;
  try {
    job.run(job.statement);
  } catch (...) {
    thrown = thrown_text();
  }
  std::cout.flush();
  std::cerr.flush();
  return thrown;
}

platform::StatementEnd run_apart(StatementFn run, void* statement, SourceLocation where) {
  Statement job{run, statement};
  return platform::run_statement_process(&run_in_process, &job, where);
}

// "it returned", "it ended with exit status 3", ... then what it wrote.
std::string how_it_ended(const platform::StatementEnd& end) {
  std::string text;
  switch (end.how) {
    case platform::StatementEnd::How::Returned:
      text = end.thrown.empty() ? "it returned" : "it threw " + end.thrown;
      break;
    case platform::StatementEnd::How::Ended:
      text = "it ended with " + platform::describe(end.end);
      break;
    case platform::StatementEnd::How::SanitizerReport:
      text = "a sanitizer reported an error and ended it with " + platform::describe(end.end);
      break;
    case platform::StatementEnd::How::NotStarted:
      return "its process could not be started: " + end.thrown;
  }
  if (end.output.empty()) return text + "\n  its output: none";
  text += "\n  its output:";
  std::size_t start = 0;
  while (start < end.output.size()) {
    std::size_t line_end = end.output.find('\n', start);
    if (line_end == std::string::npos) line_end = end.output.size();
    text += "\n  | ";
    text.append(end.output, start, line_end - start);
    start = line_end + 1;
  }
  return text;
}

}  // namespace

void check_exits(Strength strength, StatementFn run, void* statement, int status, const char* expression,
                 SourceLocation where) {
  const platform::StatementEnd end = run_apart(run, statement, where);
  if (end.how == platform::StatementEnd::How::Ended && !end.end.by_signal && end.end.number == status) return;
  death_failed(strength, "EXITS", expression,
               "expected exit status " + std::to_string(status) + ", " + how_it_ended(end), where);
}

void check_crashes(Strength strength, StatementFn run, void* statement, const char* expression,
                   SourceLocation where) {
  const platform::StatementEnd end = run_apart(run, statement, where);
  if ((end.how == platform::StatementEnd::How::Ended && end.end.by_signal) ||
      end.how == platform::StatementEnd::How::SanitizerReport) {
    return;
  }
  death_failed(strength, "CRASHES", expression, "expected a crash, " + how_it_ended(end), where);
}

}  // namespace zarn::harness::detail
