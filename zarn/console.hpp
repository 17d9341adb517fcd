// The two standard streams as `zarn` writes to them: whole texts, written with
// the C standard streams (no iostreams), failures reported rather than raised,
// and the layout each stream wants (colors, help width, escapes).
#pragma once

#include <cstddef>
#include <string_view>

#include "zarn/cmdline/parse_error.hpp"
#include "platform/terminal.hpp"

namespace zarn {

using platform::Stream;

// Writes `text` to the stream and flushes it. Returns 0, or the error number
// of the failed write (EPIPE when the reader has gone).
int write_text(Stream stream, std::string_view text);

// Colors when the stream is a terminal and the NO_COLOR setting is absent or
// empty; plain text everywhere else, pipes and files included.
zarn::cmdline::Styling styling_for(Stream stream);

// The error as the stream shows it. On a terminal the user's words in its
// message have their control characters escaped ("\u{1b}[2J"), so that an
// argument holding terminal control sequences is seen instead of acted upon;
// elsewhere the error as it came, so that a script reading it gets the words
// byte for byte.
zarn::cmdline::ParseError shown_on(Stream stream, const zarn::cmdline::ParseError& error);

// The columns help texts are laid out for on the stream: the terminal's width,
// or 80 when the stream is no terminal.
std::size_t help_width_for(Stream stream);

}  // namespace zarn
