// Reading a program's argc/argv with a command tree.
#include "zarn/cmdline/parse_args.hpp"

#include <filesystem>
#include <string_view>
#include <vector>

#include "zarn/cmdline/match_words.hpp"

namespace zarn::cmdline {

namespace {
// '/' everywhere, '\' as well where it separates paths. Tested a character at
// a time: the name is short, and a search of a set of separators would cost
// more than the rest of a parse's start.
constexpr bool is_separator(char c) {
  return c == '/' || (std::filesystem::path::preferred_separator == '\\' && c == '\\');
}
}  // namespace

std::string_view program_name(std::string_view path) {
  std::size_t end = path.size();
  while (end > 0 && is_separator(path[end - 1])) --end;
  std::size_t begin = end;
  while (begin > 0 && !is_separator(path[begin - 1])) --begin;
  return path.substr(begin, end - begin);
}

Result<Matches> parse_args(const CommandTree& tree, int argc, const char* const* argv, std::size_t help_width) {
  std::vector<std::string_view> words;
  words.reserve(argc > 1 ? static_cast<std::size_t>(argc - 1) : 0);
  for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
  Invocation invocation;
  invocation.help_width = help_width;
  if (argc > 0) invocation.program = program_name(argv[0]);
  return match_words(tree, words, invocation);
}

}  // namespace zarn::cmdline
