// Shared memory on Windows: a section backed by the paging file, its handle
// inheritable so that a worker started afresh maps the same memory. A worker
// maps it in pieces of 64 KiB side by side, and closes the handle: it can
// then give back any piece it must not touch, and nothing it runs can map
// the section again.
#include <windows.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "harness/platform/shared_memory.hpp"
#include "harness/platform/shared_memory_windows.hpp"

namespace zarn::harness::platform {

namespace {

// The system's allocation granularity on x86-64: a view starts at a multiple.
constexpr std::size_t kPiece = std::size_t{64} << 10;

struct Mapping {
  char* base = nullptr;
  std::size_t bytes = 0;
  HANDLE section = nullptr;  // the coordinator's; a worker closes its copy
  bool in_pieces = false;
};

std::mutex g_lock;
std::vector<Mapping> g_mappings;

std::string os_error(const char* what) {
  return std::string(what) + ": os error " + std::to_string(GetLastError());
}

// Maps `bytes` of `section` as views of one piece each, side by side at one
// free address range: found by reserving it, then freeing it for the views.
// Another thread could take the range in between: then it is tried again.
char* map_in_pieces(HANDLE section, std::size_t bytes) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    void* range = VirtualAlloc(nullptr, bytes, MEM_RESERVE, PAGE_NOACCESS);
    if (range == nullptr) return nullptr;
    VirtualFree(range, 0, MEM_RELEASE);
    char* base = static_cast<char*>(range);
    std::size_t mapped = 0;
    for (; mapped < bytes; mapped += kPiece) {
      const std::uint64_t offset = mapped;
      if (MapViewOfFileEx(section, FILE_MAP_READ | FILE_MAP_WRITE, static_cast<DWORD>(offset >> 32),
                          static_cast<DWORD>(offset), std::min(kPiece, bytes - mapped), base + mapped) == nullptr) {
        break;
      }
    }
    if (mapped >= bytes) return base;
    for (std::size_t at = 0; at < mapped; at += kPiece) UnmapViewOfFile(base + at);
  }
  return nullptr;
}

}  // namespace

Result<void*> map_shared_memory(std::size_t bytes) {
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  const std::uint64_t size = bytes;
  HANDLE section = CreateFileMappingW(INVALID_HANDLE_VALUE, &inheritable, PAGE_READWRITE,
                                      static_cast<DWORD>(size >> 32), static_cast<DWORD>(size), nullptr);
  if (section == nullptr) return Error{os_error("failed to map memory shared with the worker processes")};
  void* address = MapViewOfFile(section, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, bytes);
  if (address == nullptr) {
    Error error{os_error("failed to map memory shared with the worker processes")};
    CloseHandle(section);
    return error;
  }
  const std::lock_guard<std::mutex> hold(g_lock);
  g_mappings.push_back({static_cast<char*>(address), bytes, section, false});
  return address;
}

void unmap_shared_memory(void* address, std::size_t bytes) {
  if (address == nullptr) return;
  char* const start = static_cast<char*>(address);
  const std::lock_guard<std::mutex> hold(g_lock);
  auto found = std::find_if(g_mappings.begin(), g_mappings.end(), [&](const Mapping& mapping) {
    return start >= mapping.base && start < mapping.base + mapping.bytes;
  });
  if (found == g_mappings.end()) return;
  const bool whole = start == found->base && bytes >= found->bytes;
  if (found->in_pieces) {
    for (std::size_t at = 0; at < bytes; at += kPiece) UnmapViewOfFile(start + at);
  } else if (whole) {
    UnmapViewOfFile(found->base);
  }
  if (whole) {
    if (found->section != nullptr) CloseHandle(found->section);
    g_mappings.erase(found);
  }
}

std::string shared_memory_token(void* address) {
  const std::lock_guard<std::mutex> hold(g_lock);
  for (const Mapping& mapping : g_mappings) {
    if (mapping.base == address && mapping.section != nullptr) {
      return std::to_string(reinterpret_cast<std::uintptr_t>(mapping.section));
    }
  }
  return {};
}

Result<void*> map_handed_over_shared_memory(std::string_view token, std::size_t bytes) {
  std::uintptr_t value = 0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (error != std::errc() || end != token.data() + token.size() || value == 0) {
    return Error{"the coordinator handed over no shared memory"};
  }
  HANDLE section = reinterpret_cast<HANDLE>(value);
  char* base = map_in_pieces(section, bytes);
  const bool in_pieces = base != nullptr;
  // Mapped whole, the worker keeps every slot in its memory, as it works.
  if (base == nullptr) base = static_cast<char*>(MapViewOfFile(section, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, bytes));
  if (base == nullptr) return Error{os_error("failed to map the memory shared with the coordinator")};
  CloseHandle(section);
  const std::lock_guard<std::mutex> hold(g_lock);
  g_mappings.push_back({base, bytes, nullptr, in_pieces});
  return static_cast<void*>(base);
}

std::vector<void*> shared_memory_handles() {
  std::vector<void*> handles;
  const std::lock_guard<std::mutex> hold(g_lock);
  for (const Mapping& mapping : g_mappings) {
    if (mapping.section != nullptr) handles.push_back(mapping.section);
  }
  return handles;
}

}  // namespace zarn::harness::platform
