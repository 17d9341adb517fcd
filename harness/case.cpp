// The registry that the case macros fill at start-up.
#include "zarn/harness/case.hpp"

#include <deque>
#include <string>
#include <vector>

#include "zarn/harness/declare.hpp"
#include "zarn/harness/values.hpp"

namespace zarn::harness {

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

namespace {

// Keeps "<prefix>/<suffix>" and a descriptor of that name, and enlists it.
TestDescriptor& register_named(std::string_view prefix, std::string_view suffix,
                               SourceLocation where, Grouping grouping = {}) {
  Registry& r = registry();
  std::string& name = r.row_names.emplace_back(prefix);
  name += '/';
  name += suffix;
  TestDescriptor& test = r.rows.emplace_back(grouped(declared(name, where), grouping));
  r.enlisted.push_back(&test);
  return test;
}

// The types of a typed case's list as written, split at the commas that are
// not inside <>, () or [] ("std::map<int, long>" is one type).
std::vector<std::string_view> split_types(std::string_view types) {
  std::vector<std::string_view> names;
  int angles = 0;
  int brackets = 0;
  std::size_t start = 0;
  auto add = [&](std::size_t end) {
    std::string_view name = types.substr(start, end - start);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    names.push_back(name);
  };
  for (std::size_t i = 0; i < types.size(); ++i) {
    char c = types[i];
    if (c == '(' || c == '[') ++brackets;
    if (c == ')' || c == ']') --brackets;
    // Within brackets a < or > is an operator, not a template's bracket.
    if (brackets == 0 && c == '<') ++angles;
    if (brackets == 0 && c == '>') --angles;
    if (c == ',' && angles == 0 && brackets == 0) {
      add(i);
      start = i + 1;
    }
  }
  add(types.size());
  return names;
}

}  // namespace

void register_row(std::string_view table, std::string_view label, RowFn function, const void* row,
                  SourceLocation where, Grouping grouping) {
  TestDescriptor& test = register_named(table, label, where, grouping);
  test.row_function = function;
  test.row = row;
}

void register_values(std::string_view name, const std::vector<std::string>& labels,
                     const std::vector<const void*>& values, RowFn function, SourceLocation where,
                     Grouping grouping) {
  // A label will do when it is short, printable, without spaces, and its own.
  constexpr std::size_t kLongest = 32;
  bool by_label = true;
  for (std::size_t i = 0; i < labels.size() && by_label; ++i) {
    const std::string& label = labels[i];
    by_label = !label.empty() && label.size() <= kLongest;
    for (char c : label) by_label = by_label && c > ' ' && c < 0x7f;
    for (std::size_t j = 0; j < i && by_label; ++j) by_label = labels[j] != label;
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    TestDescriptor& test =
        register_named(name, by_label ? labels[i] : std::to_string(i), where, grouping);
    test.row_function = function;
    test.row = values[i];
  }
}

void register_typed(std::string_view name, std::string_view types, std::span<const TestFn> functions,
                    SourceLocation where) {
  std::vector<std::string_view> names = split_types(types);
  for (std::size_t i = 0; i < functions.size(); ++i) {
    // A list the splitting misreads still gives each type a case of its own.
    std::string fallback = "type_" + std::to_string(i + 1);
    std::string_view suffix = names.size() == functions.size() ? names[i] : fallback;
    register_named(name, suffix, where).function = functions[i];
  }
}

}  // namespace detail

}  // namespace zarn::harness
