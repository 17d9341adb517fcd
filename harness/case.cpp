// The registry that the case macros fill at start-up.
#include "zarn/harness/case.hpp"

#include <deque>
#include <string>
#include <vector>

#include "zarn/harness/declare.hpp"

namespace harness {

namespace {

struct Registry {
  // What the macros enlisted, in order: their own constant descriptors, or a
  // row's descriptor kept in `rows`.
  std::vector<const TestDescriptor*> enlisted;
  // Where the spans of descriptors laid out by the linker start, one per
  // module, so that each is enlisted once.
  std::vector<const TestDescriptor* const*> spans;
  std::deque<TestDescriptor> rows;    // a deque keeps each descriptor where it is
  std::deque<std::string> row_names;  // and each name
  // The contiguous copy handed out, made at its exact size when asked for.
  std::vector<TestDescriptor> cases;
};

// Made on first use, so that registrations from any file's static
// initialisers find it ready whatever the order of those files.
Registry& registry() {
  static Registry instance;
  return instance;
}

}  // namespace

std::span<const TestDescriptor> registered_cases() {
  Registry& r = registry();
  if (r.cases.size() != r.enlisted.size()) {
    std::vector<TestDescriptor> cases;
    cases.reserve(r.enlisted.size());
    for (const TestDescriptor* test : r.enlisted) cases.push_back(*test);
    r.cases = std::move(cases);
  }
  return r.cases;
}

std::span<const TestDescriptor* const> enlisted_cases() { return registry().enlisted; }

namespace detail {

bool enlist(const TestDescriptor& test) {
  registry().enlisted.push_back(&test);
  return true;
}

bool enlist_span(const TestDescriptor* const* first, const TestDescriptor* const* last) {
  Registry& r = registry();
  if (first == nullptr || first == last) return false;
  for (const TestDescriptor* const* seen : r.spans) {
    if (seen == first) return false;
  }
  r.spans.push_back(first);
  r.enlisted.insert(r.enlisted.end(), first, last);
  return true;
}

void register_row(std::string_view table, std::string_view label, RowFn function, const void* row,
                  SourceLocation where) {
  Registry& r = registry();
  std::string& name = r.row_names.emplace_back(table);
  name += '/';
  name += label;
  TestDescriptor& test = r.rows.emplace_back(declared(name, where));
  test.row_function = function;
  test.row = row;
  r.enlisted.push_back(&test);
}

}  // namespace detail

}  // namespace harness
