// The program's image on Windows: the module the executable was loaded as.
#include <windows.h>

#include "harness/platform/program_image.hpp"

namespace zarn::harness::platform {

std::optional<std::uint64_t> offset_in_program(const void* address) {
  HMODULE program = GetModuleHandleW(nullptr);
  HMODULE holder = nullptr;
  // The system looks up which module contains the address and fails for memory outside them all,
  // such as the heap. The reference count is left unchanged, so there is nothing to release.
  if (address == nullptr || program == nullptr ||
      !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCWSTR>(address), &holder) ||
      holder != program) {
    return std::nullopt;
  }
  // A module handle is its load address: 0x140001500 in an image at 0x140000000 gives 0x1500.
  return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address) -
                                    reinterpret_cast<std::uintptr_t>(program));
}

const void* address_in_program(std::uint64_t offset) {
  return reinterpret_cast<const char*>(GetModuleHandleW(nullptr)) + offset;
}

}  // namespace zarn::harness::platform
