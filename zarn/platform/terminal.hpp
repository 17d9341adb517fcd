// What `zarn` needs to know about the terminal: whether a standard stream is
// one, and how many columns it has.
#pragma once

#include <cstddef>

namespace zarn::platform {

enum class Stream { Out, Err };

// True when the stream is connected to a terminal.
bool is_terminal(Stream stream);

// The terminal's width in columns, or 0 when the stream is no terminal or its
// width cannot be learnt.
std::size_t terminal_columns(Stream stream);

}  // namespace zarn::platform
