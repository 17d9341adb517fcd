// Selection by filters, skip texts and marks.
#include "harness/run/selection.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "harness/run/groups.hpp"

namespace zarn::harness {

namespace {

// Keeps, in input order, the cases that pass every choice in the options. select_cases puts each
// case through selected, deals the survivors out to shards, and last swaps ignored cases that are
// to run for copies with the mark cleared, leaving the caller's descriptors untouched.
bool name_matches(std::string_view name, const std::string& pattern, bool exact) {
  return exact ? name == pattern : name.find(pattern) != std::string_view::npos;
}

bool matches_any(std::string_view name, const std::vector<std::string>& patterns, bool exact) {
  return std::any_of(patterns.begin(), patterns.end(), [&](const std::string& pattern) {
    return name_matches(name, pattern, exact);
  });
}

bool selected(const TestDescriptor& test, const Options& options) {
  if (!options.filters.empty() && !matches_any(test.name, options.filters, options.exact)) {
    return false;
  }
  if (matches_any(test.name, options.skip, options.exact)) return false;
  if (!chosen_by_groups(test, options)) return false;
  if (options.exclude_must_fail && test.must_fail.mode != MustFail::Mode::No) return false;
  if (options.run_ignored == RunIgnored::Only && !test.ignore) return false;
  return true;
}

}  // namespace

Selection select_cases(const std::vector<const TestDescriptor*>& cases, const Options& options) {
  Selection selection;
  selection.cases.reserve(cases.size());
  std::size_t position = 0;  // among the cases the filters keep
  std::size_t to_adjust = 0;
  for (const TestDescriptor* test : cases) {
    if (!selected(*test, options)) continue;
    // The position advances for each case that passed the filters, including those left to other
    // shards. With total 3 and index 1, positions 1, 4 and 7 stay here.
    if (options.shard && position++ % options.shard->total != options.shard->index) continue;
    selection.cases.push_back(test);
    if (options.run_ignored != RunIgnored::No && test->ignore) ++to_adjust;
  }
  selection.filtered_out = cases.size() - selection.cases.size();
  if (to_adjust != 0) {
    selection.adjusted.reserve(to_adjust);
    // Bound by reference to the pointer, so that the entry itself can be redirected to the copy.
    for (const TestDescriptor*& test : selection.cases) {
      // A nonzero count means ignored cases are to run, so each one found here was counted above
      // and has its reserved place.
      if (!test->ignore) continue;
      TestDescriptor& copy = selection.adjusted.emplace_back(*test);
      copy.ignore = false;
      test = &copy;
    }
  }
  return selection;
}

}  // namespace zarn::harness
