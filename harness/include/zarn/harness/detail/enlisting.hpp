// How a case macro puts its descriptor where the registry finds it.
//
// On ELF toolchains each macro stores one pointer to its constant descriptor
// in the "harness_cases" section, with no code at all; the linker lays the
// pointers of every file of an executable (or shared object) side by side and
// marks the ends with __start_harness_cases and __stop_harness_cases. Every
// file that includes this header enlists that span once at start-up (the
// registry ignores a span it has seen), which costs the compiler far less than
// a start-up call per case. Elsewhere each macro enlists its descriptor with a
// start-up call.
#pragma once

#include "zarn/harness/test_descriptor.hpp"

namespace zarn::harness::detail {

// Adds one case to the registry and returns true; `test` and its texts must
// outlive the program.
bool enlist(const TestDescriptor& test);

}  // namespace zarn::harness::detail

#if defined(__ELF__) && defined(__GNUC__)

// Defined by the linker when some file of the module has a case; null when
// none has. Hidden, so that each shared object sees its own cases.
extern "C" {
[[gnu::weak, gnu::visibility("hidden")]] extern const ::zarn::harness::TestDescriptor* const
    __start_harness_cases[];
[[gnu::weak, gnu::visibility("hidden")]] extern const ::zarn::harness::TestDescriptor* const
    __stop_harness_cases[];
}

namespace zarn::harness::detail {

// Enlists every descriptor in [first, last), once per span.
bool enlist_span(const TestDescriptor* const* first, const TestDescriptor* const* last);

namespace {
[[maybe_unused]] const bool harness_module_enlisted =
    enlist_span(__start_harness_cases, __stop_harness_cases);
}  // namespace

}  // namespace zarn::harness::detail

// Kept by the linker even when it drops unused sections.
#if defined(__has_attribute) && __has_attribute(retain)
#define HARNESS_DETAIL_KEEP gnu::used, gnu::retain
#else
#define HARNESS_DETAIL_KEEP gnu::used
#endif

#define HARNESS_DETAIL_ENLIST(name, descriptor)                                             \
  static constexpr ::zarn::harness::TestDescriptor harness_descriptor_##name = descriptor;         \
  [[HARNESS_DETAIL_KEEP, gnu::section("harness_cases")]] static const                       \
      ::zarn::harness::TestDescriptor* const harness_enlisted_##name = &harness_descriptor_##name

#else

#define HARNESS_DETAIL_ENLIST(name, descriptor)                                             \
  static constexpr ::zarn::harness::TestDescriptor harness_descriptor_##name = descriptor;         \
  [[maybe_unused]] static const bool harness_enlisted_##name =                              \
      ::zarn::harness::detail::enlist(harness_descriptor_##name)

#endif
