// Start-up on Windows. The C library hands main its words in the ANSI code
// page, where a word outside it ("café" on a Cyrillic system, any emoji) is
// already lost; the words are read again from the command line as the system
// keeps it, in UTF-16, and turned into UTF-8. The standard streams are put in
// binary mode, where "\n" stays "\n" as on every other system. The program
// calls itself `zarn` in its usage, as it is typed, not `zarn.exe`.
#include <windows.h>
#include <shellapi.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "startup.hpp"

namespace zarn::platform {

namespace {

std::string utf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string converted(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, converted.data(), size, nullptr, nullptr);
  converted.pop_back();  // the terminating zero
  return converted;
}

bool ends_with_exe(const std::string& path) {
  if (path.size() < 4) return false;
  std::string extension = path.substr(path.size() - 4);
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return extension == ".exe";
}

}  // namespace

std::vector<std::string> start_up(int argc, char** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::vector<std::string> words;
  int count = 0;
  if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 0; i < count; ++i) words.push_back(utf8(wide[i]));
    LocalFree(wide);
  } else {
    words.assign(argv, argv + argc);
  }
  if (!words.empty() && ends_with_exe(words.front())) words.front().resize(words.front().size() - 4);
  return words;
}

}  // namespace zarn::platform
