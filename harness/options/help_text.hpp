// The harness's help output: the usage line, one row per listed option of the
// option table, and the fixed explanation of filters, threads, ordering,
// capture and the ways a test is declared.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zarn::harness {

// The whole help for a program started as `program` (the path exactly as it
// was given), ending with a line end. Never prints.
std::string help_text(std::string_view program);

// Packs the words of each line of `text` into lines of at most `width`
// columns, one blank apart; a word longer than `width` gets a line of its own,
// and a line of `text` without words yields nothing.
std::vector<std::string> pack_words(std::string_view text, std::size_t width);

}  // namespace zarn::harness
