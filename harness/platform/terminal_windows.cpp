// Terminal detection on Windows. Colors are escape sequences, which a console
// understands only in virtual-terminal mode: a console that refuses the mode
// (an old one) counts as no terminal, so that it is never sent escapes.
#include <windows.h>

#include "harness/platform/terminal.hpp"

namespace zarn::harness::platform {

bool stdout_is_terminal() {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (output == nullptr || output == INVALID_HANDLE_VALUE || !GetConsoleMode(output, &mode)) return false;
  if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) return true;
  return SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

}  // namespace zarn::harness::platform
