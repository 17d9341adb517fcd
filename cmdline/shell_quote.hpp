// Quoting texts for the shells that completion scripts are written for.
#pragma once

#include <string>
#include <string_view>

namespace zarn::cmdline::completion {

// A single-quoted word for bash and zsh: 'it'\''s'. NUL bytes, which no shell
// word can hold, are dropped.
std::string sh_quote(std::string_view text);

// A single-quoted word for fish: 'it\'s', backslashes doubled.
std::string fish_quote(std::string_view text);

// A name usable in a shell function name: letters, digits and '_' kept, every
// other byte turned into '_'.
std::string identifier(std::string_view text);

}  // namespace zarn::cmdline::completion
