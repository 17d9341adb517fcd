// Naming a case's thread for debuggers and profilers. The call exists from
// Windows 10 on; it is looked up so that the program still starts on a
// system without it, where threads stay unnamed.
#include <windows.h>

#include <string>

#include "harness/platform/thread.hpp"

namespace zarn::harness::platform {

namespace {

using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);

SetDescription set_description() {
  static const SetDescription call = [] {
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    FARPROC found = kernel != nullptr ? GetProcAddress(kernel, "SetThreadDescription") : nullptr;
    SetDescription typed = nullptr;
    static_assert(sizeof typed == sizeof found);
    __builtin_memcpy(&typed, &found, sizeof typed);
    return typed;
  }();
  return call;
}

}  // namespace

void set_os_thread_name(std::string_view name) {
  SetDescription call = set_description();
  if (call == nullptr) return;
  const int size = MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), wide.data(), size);
  call(GetCurrentThread(), wide.c_str());
}

}  // namespace zarn::harness::platform
