// Context lines for failures: the calling thread's frames, written out only
// when a failure is reported.
#include "zarn/harness/context.hpp"

#include <sstream>
#include <vector>

#include "harness/run/section_runs.hpp"

namespace zarn::harness::detail {

const ContextFrame*& context_top() {
  thread_local const ContextFrame* top = nullptr;
  return top;
}

std::string with_context(std::string message) {
  std::string section = current_section_path();
  if (!section.empty()) message += "\n  section: " + section;
  std::vector<const ContextFrame*> frames;
  for (const ContextFrame* frame = context_top(); frame != nullptr; frame = frame->outer) {
    frames.push_back(frame);
  }
  for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame) {
    std::ostringstream line;
    (*frame)->write(line, **frame);
    message += "\n  info: ";
    message += line.str();
  }
  return message;
}

}  // namespace zarn::harness::detail
