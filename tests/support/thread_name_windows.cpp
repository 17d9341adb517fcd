// Thread names on Windows: the thread's description, kept whole, as UTF-16.
#include <windows.h>

#include <cstring>

#include "thread_name.hpp"

namespace test_support {

// Reads the calling thread's description back as UTF-8 through a function looked up at run time,
// so the program still loads where kernel32 lacks it; a missing function or a null description
// gives an empty string.
std::string system_thread_name() {
  using GetDescription = HRESULT(WINAPI*)(HANDLE, PWSTR*);
  FARPROC found = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription");
  if (found == nullptr) return {};
  GetDescription get = nullptr;
  std::memcpy(&get, &found, sizeof get);
  PWSTR wide = nullptr;
  if (FAILED(get(GetCurrentThread(), &wide)) || wide == nullptr) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  // `size` counts the terminator: "abc" gives 4, hence a string of 3, and the second call's null
  // lands on the string's own.
  std::string name(size > 0 ? static_cast<std::size_t>(size - 1) : 0, '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, wide, -1, name.data(), size, nullptr, nullptr);
  LocalFree(wide);
  return name;
}

std::string as_system_keeps(const std::string& name) { return name; }

}  // namespace test_support
