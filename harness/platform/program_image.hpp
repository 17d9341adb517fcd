// Addresses within this program's own image (its executable as loaded), for
// a worker started afresh from the same program (worker_process.hpp): the
// same offset from the image's start names the same code or constant data
// there, wherever the system loaded the image. Everything here depends on the
// operating system.
#pragma once

#include <cstdint>
#include <optional>

namespace zarn::harness::platform {

// Where `address` lies in the program's image; nothing when it lies elsewhere
// (a library loaded beside it, memory allocated while running), or where
// workers are forks and need no such thing.
std::optional<std::uint64_t> offset_in_program(const void* address);

// The address at `offset` in the program's image, as offset_in_program gave it.
const void* address_in_program(std::uint64_t offset);

}  // namespace zarn::harness::platform
