// Sections: one case body, several paths through it.
//
//   HARNESS_CASE(stack) {
//     std::vector<int> v{1, 2};          // fresh for every path
//     HARNESS_SECTION("push") {
//       v.push_back(3);
//       HARNESS_SECTION("then pop") { v.pop_back(); HARNESS_CHECK(v.size() == 2u); }
//       HARNESS_SECTION("then clear") { v.clear(); HARNESS_CHECK(v.empty()); }
//     }
//     HARNESS_SECTION("pop") { v.pop_back(); HARNESS_CHECK(v.size() == 1u); }
//   }
//
// The case runs once per leaf section, from the top each time, entering only
// the sections on that leaf's path: "push/then pop", "push/then clear",
// "pop". It is reported as one case, failed when any path failed; a failure
// names the path it happened on. A path that ends with a failure that stops
// it does not keep the other paths from running.
#pragma once

#include <string_view>

#include "zarn/harness/source_location.hpp"

namespace zarn::harness::detail {

// Enters the section when this run of the case takes its path, and leaves it
// when the scope ends. Outside a running case (on a thread the case started,
// say) every section is entered.
class SectionScope {
 public:
  SectionScope(std::string_view name, SourceLocation where);
  ~SectionScope();
  SectionScope(const SectionScope&) = delete;
  SectionScope& operator=(const SectionScope&) = delete;

  explicit operator bool() const { return entered_ != nullptr; }

 private:
  void* entered_ = nullptr;  // the section's node in the running case's tree
  int exceptions_ = 0;       // uncaught exceptions when it was entered
};

}  // namespace zarn::harness::detail

// A block that runs in its own pass through the case; see above.
#define HARNESS_SECTION(name)                                                               \
  if (const ::zarn::harness::detail::SectionScope HARNESS_DETAIL_SECTION_NAME(__LINE__){          \
          name, HARNESS_DETAIL_HERE};                                                       \
      HARNESS_DETAIL_SECTION_NAME(__LINE__))
#define HARNESS_DETAIL_SECTION_NAME(line) HARNESS_DETAIL_SECTION_NAME_OF(line)
#define HARNESS_DETAIL_SECTION_NAME_OF(line) harness_section_##line
