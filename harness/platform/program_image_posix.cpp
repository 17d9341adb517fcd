// The program's image on POSIX systems: workers are forks, which find every
// address where it was, so no offset is ever handed over.
#include "harness/platform/program_image.hpp"

namespace zarn::harness::platform {

std::optional<std::uint64_t> offset_in_program(const void*) { return std::nullopt; }

const void* address_in_program(std::uint64_t) { return nullptr; }

}  // namespace zarn::harness::platform
