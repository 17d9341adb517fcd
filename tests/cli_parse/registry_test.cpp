// The suite's registry: its 43 entries, their order, spans and functions.
#include <set>
#include <string>
#include <string_view>

#include "cli_parse/registry.hpp"
#include "zarn/harness/check.hpp"
#include "zarn/harness/declare.hpp"
#include "zarn/harness/run_harness.hpp"

namespace {

using cli_parse::test_registry;
using zarn::harness::check;
using zarn::harness::check_eq;

// Each neighbouring pair is compared with a strict less-than, so a duplicate name fails as well as
// a misplaced one. The loop starts at 1 because i - 1 would wrap round at 0. The two ends are then
// pinned by name.
void holds_43_cases_in_byte_order() {
  check_eq(test_registry.size(), std::size_t{43});
  for (std::size_t i = 1; i < test_registry.size(); ++i) {
    check(test_registry[i - 1].name < test_registry[i].name, "ascending names",
          test_registry[i].name);
  }
  check_eq(test_registry.front().name, std::string_view("parse_ask_alias"));
  check_eq(test_registry.back().name, std::string_view("reject_unknown_subcommand"));
}

// The names share "parse_poll_" and then differ at 'a' and 'm', which puts all_flags first. Both
// indexes start at 0, so a name that is gone from the registry leaves 0 and fails against 23 or
// 24.
void poll_all_flags_sorts_before_poll_minimal() {
  std::size_t all_flags = 0, minimal = 0;
  for (std::size_t i = 0; i < test_registry.size(); ++i) {
    if (test_registry[i].name == "parse_poll_all_flags") all_flags = i;
    if (test_registry[i].name == "parse_poll_minimal") minimal = i;
  }
  check_eq(all_flags, std::size_t{23});
  check_eq(minimal, std::size_t{24});
}

void every_entry_is_a_plain_integration_case() {
  // The set drops repeated pointers, so its size equals the registry's only when no two entries
  // share a function.
  std::set<zarn::harness::TestFn> functions;
  for (const zarn::harness::TestDescriptor& d : test_registry) {
    const std::string row(d.name);
    check(d.function != nullptr, "a case function is set", row);
    check(!d.is_benchmark(), "not a benchmark", row);
    check(!d.ignore && !d.ignore_message, "not ignored", row);
    check(d.must_fail == zarn::harness::MustFail{}, "not expected to fail", row);
    check(d.kind == zarn::harness::TestKind::Integration, "integration case", row);
    // The path is compared exactly, with one backslash as separator; the same path with a forward
    // slash would fail.
    check_eq(std::string_view(d.where.file), std::string_view("tests\\cli_parse.cpp"), row);
    functions.insert(d.function);
  }
  check_eq(functions.size(), test_registry.size(), "each case has its own function");
}

void names_stand_at_their_lines() {
  for (const zarn::harness::TestDescriptor& d : test_registry) {
    const std::string row(d.name);
    check_eq(d.where.column, 4u, row);
    // Both bounds are inclusive: parse_setup stands at 12 and reject_unknown_subcommand at 506, as
    // the rows below require.
    check(d.where.line >= 12 && d.where.line <= 506, "line within the source", row);
  }
  struct Row {
    std::string_view name;
    unsigned line;
  };
  const Row rows[] = {
      {"parse_list", 223},
      {"parse_setup", 12},
      {"parse_live_psyche_download", 458},
      {"reject_unknown_subcommand", 506},
  };
  for (const Row& row : rows) {
    // Without this flag a renamed or removed entry would match nothing and its line check would be
    // skipped silently.
    bool found = false;
    for (const zarn::harness::TestDescriptor& d : test_registry) {
      if (d.name != row.name) continue;
      found = true;
      check_eq(d.where.line, row.line, row.name);
    }
    check(found, "entry present", row.name);
  }
}

void source_lines_are_distinct() {
  std::set<unsigned> lines;
  // Equal lines collapse in the set, so two entries on one line make it smaller than the registry.
  for (const zarn::harness::TestDescriptor& d : test_registry) lines.insert(d.where.line);
  check_eq(lines.size(), test_registry.size());
}

// main hands only this table to the harness, so a new test function above needs a row here to run.
constexpr zarn::harness::TestDescriptor tests[] = {
    zarn::harness::test("holds_43_cases_in_byte_order", &holds_43_cases_in_byte_order),
    zarn::harness::test("poll_all_flags_sorts_before_poll_minimal", &poll_all_flags_sorts_before_poll_minimal),
    zarn::harness::test("every_entry_is_a_plain_integration_case", &every_entry_is_a_plain_integration_case),
    zarn::harness::test("names_stand_at_their_lines", &names_stand_at_their_lines),
    zarn::harness::test("source_lines_are_distinct", &source_lines_are_distinct),
};

}  // namespace

int main(int argc, char** argv) { return zarn::harness::main(argc, argv, tests); }
