// Suite names and tags, checked and chosen by.
#include "harness/run/groups.hpp"

#include <algorithm>
#include <string>

namespace zarn::harness {

// Checks the group words a case declares, and picks cases by them: chosen_by_groups applies chosen
// to the suite and to the tags separately, and both must keep the case.
Result<void> check_groups(const TestDescriptor& test) {
  if (!test.suite.empty() && !is_group_word(test.suite)) {
    return Error{"case '" + std::string(test.name) + "' is in the suite \"" + std::string(test.suite) +
                 "\"; a suite's name is one word, without commas, not starting with '-'"};
  }
  for (std::string_view tag : tags_of(test.tags)) {
    if (!is_group_word(tag)) {
      return Error{"case '" + std::string(test.name) + "' has the tags \"" + std::string(test.tags) +
                   "\"; tags are words separated by commas, none empty or starting with '-'"};
    }
  }
  return {};
}

bool chosen(const std::vector<std::string_view>& groups, const GroupChoice& choice) {
  auto in = [&](const std::string& group) {
    return std::find(groups.begin(), groups.end(), group) != groups.end();
  };
  // With the groups "db" and "slow", wanting "db" gets past this test, but leaving out "slow" then
  // drops the case: leaving out wins over wanting.
  if (!choice.wanted.empty() && std::none_of(choice.wanted.begin(), choice.wanted.end(), in)) {
    return false;
  }
  return std::none_of(choice.unwanted.begin(), choice.unwanted.end(), in);
}

bool chosen_by_groups(const TestDescriptor& test, const Options& options) {
  if (!options.suites.empty()) {
    std::vector<std::string_view> suite;
    // A case without a suite gives an empty list: it fails any wanted suite, yet passes a choice
    // that only leaves suites out.
    if (!test.suite.empty()) suite.push_back(test.suite);
    if (!chosen(suite, options.suites)) return false;
  }
  return options.tags.empty() || chosen(tags_of(test.tags), options.tags);
}

}  // namespace zarn::harness
