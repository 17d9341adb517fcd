// Terminal facts on Windows. Colors and cursor control are escape sequences,
// which a console acts on only in virtual-terminal mode: a console that
// refuses the mode (an old one) counts as no terminal, so that it is never
// sent escapes.
#include <windows.h>

#include "terminal.hpp"

namespace zarn::platform {

namespace {

HANDLE handle_of(Stream stream) { return GetStdHandle(stream == Stream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE); }

}  // namespace

bool is_terminal(Stream stream) {
  HANDLE handle = handle_of(stream);
  DWORD mode = 0;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return false;
  if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) return true;
  return SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

std::size_t terminal_columns(Stream stream) {
  if (!is_terminal(stream)) return 0;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(handle_of(stream), &info)) return 0;
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  return columns > 0 ? static_cast<std::size_t>(columns) : 0;
}

}  // namespace zarn::platform
