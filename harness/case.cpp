// The registry that the case macros fill at start-up.
#include "harness/case.hpp"

#include <deque>
#include <string>
#include <vector>

#include "harness/declare.hpp"

namespace harness {

namespace {

struct Registry {
  std::vector<TestDescriptor> cases;
  std::deque<std::string> row_names;  // a deque keeps each name where it is
};

// Made on first use, so that registrations from any file's static
// initialisers find it ready whatever the order of those files.
Registry& registry() {
  static Registry instance;
  return instance;
}

}  // namespace

std::span<const TestDescriptor> registered_cases() { return registry().cases; }

namespace detail {

bool enlist(const TestDescriptor& test) {
  registry().cases.push_back(test);
  return true;
}

void register_row(std::string_view table, std::string_view label, RowFn function, const void* row,
                  SourceLocation where) {
  Registry& r = registry();
  std::string& name = r.row_names.emplace_back(table);
  name += '/';
  name += label;
  TestDescriptor test = declared(name, where);
  test.row_function = function;
  test.row = row;
  r.cases.push_back(test);
}

}  // namespace detail

}  // namespace harness
