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

void register_case(const TestDescriptor& test) { registry().cases.push_back(test); }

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

Registrar::Registrar(std::string_view name, TestFn function, SourceLocation where,
                     MustFail must_fail, std::string_view ignore_reason, bool ignore) {
  TestDescriptor test = declared(name, where);
  test.function = function;
  test.must_fail = must_fail;
  test.ignore = ignore;
  if (!ignore_reason.empty()) test.ignore_message = ignore_reason;
  register_case(test);
}

Registrar::Registrar(std::string_view name, BenchFn function, SourceLocation where) {
  TestDescriptor test = declared(name, where);
  test.bench_function = function;
  register_case(test);
}

}  // namespace detail

}  // namespace harness
