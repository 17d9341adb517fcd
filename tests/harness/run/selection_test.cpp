// Choosing and ordering cases: filters, skip texts, exact matching, marks,
// the filtered-out count, taking over the registry and seeded shuffling.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "zarn/harness/check.hpp"
#include "zarn/harness/declare.hpp"
#include "harness/run/registry.hpp"
#include "zarn/harness/run_harness.hpp"
#include "harness/run/selection.hpp"
#include "harness/run/shuffle.hpp"

namespace {

using zarn::harness::Options;
using zarn::harness::TestDescriptor;

void no_op() {}
// Exists only to give a descriptor a second function, which makes it one that taking over must
// refuse.
void no_op_bench(zarn::harness::Bencher&) {}

// Names share pieces on purpose: "parse" is in five of the six, "live" in two and "poll" in two.
// The selection rows count on this, and the sorting test picks entries by index, so a new case
// belongs in neither the middle nor the end without updating both.
constexpr TestDescriptor kRegistry[] = {
    zarn::harness::test("parse_list", &no_op),
    zarn::harness::test("parse_live_list", &no_op),
    zarn::harness::test("parse_live_stop", &no_op),
    zarn::harness::must_fail("parse_poll_bad", &no_op),
    zarn::harness::ignored("parse_poll_slow", &no_op, "slow"),
    zarn::harness::test("reject_unknown", &no_op),
};

// The suffix makes the ignore mark visible in the joined names, so a row can tell a case that
// stays ignored from one whose mark was cleared so that it runs.
std::string name_of(const TestDescriptor& test) {
  return std::string(test.name) + (test.ignore ? "(ignored)" : "");
}
// Both overloads must stand before names_of: a call inside the template finds later ones only
// through the argument's own namespace, which is not this one.
std::string name_of(const TestDescriptor* test) { return name_of(*test); }

// Joins the names with single spaces in list order, so one string comparison checks content, order
// and ignore marks together. An empty list gives an empty string.
template <class Case>
std::string names_of(const std::vector<Case>& cases) {
  std::string names;
  for (const Case& test : cases) {
    if (!names.empty()) names += ' ';
    names += name_of(test);
  }
  return names;
}

void selection_table() {
  struct Row {
    std::string_view what;
    Options options;
    std::string_view kept;
    std::size_t filtered_out;
  };
  auto with = [](auto change) {
    Options options;
    change(options);
    return options;
  };
  // In each row the kept cases and filtered_out add up to the registry's six. For "filter then
  // skip", "parse" keeps five, "poll" then drops two of those, and the three left out are
  // reject_unknown and the two poll cases. An exact skip of "live" drops nothing, since no case
  // has that whole name. Where ignored cases are to run, parse_poll_slow appears without its
  // suffix.
  const Row rows[] = {
      {"no filter keeps all in order", Options{},
       "parse_list parse_live_list parse_live_stop parse_poll_bad parse_poll_slow(ignored) reject_unknown", 0},
      {"substring filter", with([](Options& o) { o.filters = {"live"}; }), "parse_live_list parse_live_stop", 4},
      {"any of several filters", with([](Options& o) { o.filters = {"stop", "reject"}; }),
       "parse_live_stop reject_unknown", 4},
      {"exact filter needs the whole name", with([](Options& o) { o.filters = {"live"}; o.exact = true; }), "", 6},
      {"exact filter equal to a name", with([](Options& o) { o.filters = {"parse_list"}; o.exact = true; }),
       "parse_list", 5},
      {"repeated skips", with([](Options& o) { o.skip = {"live", "poll"}; }), "parse_list reject_unknown", 4},
      {"exact skip only drops equal names", with([](Options& o) { o.skip = {"parse_list", "live"}; o.exact = true; }),
       "parse_live_list parse_live_stop parse_poll_bad parse_poll_slow(ignored) reject_unknown", 1},
      {"filter then skip", with([](Options& o) { o.filters = {"parse"}; o.skip = {"poll"}; }),
       "parse_list parse_live_list parse_live_stop", 3},
      {"exclude must fail", with([](Options& o) { o.filters = {"poll"}; o.exclude_must_fail = true; }),
       "parse_poll_slow(ignored)", 5},
      {"include ignored runs them", with([](Options& o) { o.filters = {"poll"}; o.run_ignored = zarn::harness::RunIgnored::Yes; }),
       "parse_poll_bad parse_poll_slow", 4},
      {"only ignored", with([](Options& o) { o.run_ignored = zarn::harness::RunIgnored::Only; }), "parse_poll_slow", 5},
  };
  for (const Row& row : rows) {
    zarn::harness::Selection selection = zarn::harness::select_cases(zarn::harness::pointers_to(kRegistry), row.options);
    zarn::harness::check_eq(names_of(selection.cases), row.kept, row.what);
    zarn::harness::check_eq(selection.filtered_out, row.filtered_out, row.what);
  }
}

void taking_over_refuses_descriptors_without_one_function() {
  auto taken = zarn::harness::take_over_registry(kRegistry);
  zarn::harness::check(taken.ok(), "a sound registry is taken over");
  zarn::harness::check_eq(taken->size(), std::size(kRegistry));

  // Left without a test or bench function, so there would be nothing to run.
  TestDescriptor neither;
  neither.name = "neither";
  TestDescriptor both = zarn::harness::test("both", &no_op);
  both.bench_function = &no_op_bench;
  for (const TestDescriptor& bad : {neither, both}) {
    // A sound descriptor goes first, so the refusal and the name in its reason must come from the
    // second one.
    TestDescriptor registry[] = {kRegistry[0], bad};
    auto refused = zarn::harness::take_over_registry(registry);
    zarn::harness::check(!refused.ok(), "refused", bad.name);
    // The reason is read only after a refusal is certain; the check before it may have failed.
    zarn::harness::check(!refused.ok() && refused.error().find(std::string(bad.name)) != std::string::npos,
                   "the reason names the case", bad.name);
  }
}

// The run works in name order whatever the declaration order; ties keep their
// order, and two cases of one name are refused before anything runs.
void taking_over_sorts_by_name_and_refuses_twins() {
  // Starts as reject_unknown, parse_list, parse_poll_bad, parse_live_list. In the sorted result
  // parse_list comes before parse_live_list because 's' is less than 'v'.
  const TestDescriptor unsorted[] = {kRegistry[5], kRegistry[0], kRegistry[3], kRegistry[1]};
  auto taken = zarn::harness::take_over_registry(unsorted);
  zarn::harness::check(taken.ok(), "an unsorted registry is taken over");
  zarn::harness::check_eq(names_of(taken.value()), "parse_list parse_live_list parse_poll_bad reject_unknown");

  // The orders registries come in: declared in order, each file's cases
  // reversed (case macros under g++), and neither.
  const std::vector<std::vector<std::string_view>> orders = {
      {"a", "b", "c", "d", "e"}, {"e", "d", "c", "b", "a"}, {"c", "b", "a", "e", "d"},
      {"b", "a", "e", "d", "c"}, {"d", "a", "e", "c", "b"}, {"a", "c", "b", "e", "d"}};
  for (const std::vector<std::string_view>& names : orders) {
    std::vector<TestDescriptor> registry;
    // The views refer to string literals, so the names outlive the registry built from them.
    for (std::string_view name : names) registry.push_back(zarn::harness::test(name, &no_op));
    auto taken_now = zarn::harness::take_over_registry(registry);
    zarn::harness::check(taken_now.ok(), "taken over");
    zarn::harness::check_eq(names_of(taken_now.value()), "a b c d e");
  }

  // The first entry sorts after the twins, so the equal names are found in a registry that also
  // needs sorting.
  const TestDescriptor twins[] = {kRegistry[1], kRegistry[0], zarn::harness::test("parse_list", &no_op)};
  auto refused = zarn::harness::take_over_registry(twins);
  zarn::harness::check(!refused.ok(), "twins are refused");
  zarn::harness::check_eq(refused.ok() ? std::string() : refused.error(),
                    "more than one case is named 'parse_list'; every case needs a name of its own");
}

// Builds a fresh list on each call, in number order from case_0 to case_19, so one shuffle cannot
// affect the next.
std::vector<TestDescriptor> twenty_cases() {
  // Static, so the strings stay in place after the function returns and descriptors that refer to
  // them remain valid. The list is complete before any name is taken, so growth cannot move a
  // string in use.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (int i = 0; i < 20; ++i) n.push_back("case_" + std::to_string(i));
    return n;
  }();
  std::vector<TestDescriptor> cases;
  for (const std::string& name : names) {
    TestDescriptor test;
    test.name = name;
    test.function = &no_op;
    cases.push_back(test);
  }
  return cases;
}

void shuffling_is_determined_by_the_seed() {
  // Starting from the same unshuffled list each time leaves the seed as the only thing that can
  // change the result.
  auto shuffled = [](std::uint64_t seed) {
    std::vector<TestDescriptor> cases = twenty_cases();
    zarn::harness::shuffle_cases(cases, seed);
    return names_of(cases);
  };
  std::string original = names_of(twenty_cases());
  std::string first = shuffled(42);
  zarn::harness::check_eq(shuffled(42), first, "same seed, same order");
  zarn::harness::check(first != original, "a shuffle changes the order");
  std::vector<std::string> orders;
  // Both ends of the 64-bit range are included, as are the neighbours 0 and 1, and 42 and 43,
  // which must not lead to the same order.
  for (std::uint64_t seed : {0ULL, 1ULL, 42ULL, 43ULL, 0xffffffffffffffffULL}) orders.push_back(shuffled(seed));
  std::sort(orders.begin(), orders.end());
  // Sorting puts equal orders side by side, so looking at neighbours is enough to find a repeat
  // among the five.
  zarn::harness::check(std::adjacent_find(orders.begin(), orders.end()) == orders.end(),
                 "different seeds give different orders");

  // Every case is still there exactly once.
  std::vector<TestDescriptor> cases = twenty_cases();
  zarn::harness::shuffle_cases(cases, 7);
  std::vector<std::string_view> names;
  for (const TestDescriptor& test : cases) names.push_back(test.name);
  std::sort(names.begin(), names.end());
  // Twenty names with no two alike means that no case was doubled at the cost of another.
  zarn::harness::check(std::adjacent_find(names.begin(), names.end()) == names.end() && names.size() == 20,
                 "a permutation");
}

// The order seed 1 gives five cases, pinned so that a change of generator or
// of shuffling shows up here rather than as a different order on some machine.
constexpr std::string_view kShuffledBySeedOne = "case_2 case_1 case_4 case_3 case_0";

void shuffle_order_is_the_same_everywhere() {
  // The generator is ours, so a seed printed on one platform repeats the order
  // on any other: these values pin it down.
  zarn::harness::SplitMix64 generator(0);
  // Each call moves the generator on, so these two checks must keep their order.
  zarn::harness::check_eq(generator.next(), std::uint64_t{0xe220a8397b1dcdafULL}, "first output of seed 0");
  zarn::harness::check_eq(generator.next(), std::uint64_t{0x6e789e6aa1b965f4ULL}, "second output of seed 0");
  std::vector<TestDescriptor> cases = twenty_cases();
  // Leaves case_0 to case_4. The list is cut before the shuffle, since the pinned order is that of
  // five cases, not the first five of twenty.
  cases.resize(5);
  zarn::harness::shuffle_cases(cases, 1);
  zarn::harness::check_eq(names_of(cases), kShuffledBySeedOne);
}

// The order of entries is free, as a run sorts by name, but two entries of one name would be
// refused.
constexpr zarn::harness::TestDescriptor tests[] = {
    zarn::harness::test("selection_table", &selection_table),
    zarn::harness::test("taking_over_sorts_by_name_and_refuses_twins",
                  &taking_over_sorts_by_name_and_refuses_twins),
    zarn::harness::test("taking_over_refuses_descriptors_without_one_function",
                  &taking_over_refuses_descriptors_without_one_function),
    zarn::harness::test("shuffling_is_determined_by_the_seed", &shuffling_is_determined_by_the_seed),
    zarn::harness::test("shuffle_order_is_the_same_everywhere", &shuffle_order_is_the_same_everywhere),
};

}  // namespace

int main(int argc, char** argv) { return zarn::harness::main(argc, argv, tests); }
