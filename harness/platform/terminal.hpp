// Whether the standard output is a terminal, for the automatic color choice.
#pragma once

namespace zarn::harness::platform {

// True when the process's standard output is connected to a terminal.
bool stdout_is_terminal();

}  // namespace zarn::harness::platform
