// Reading a program's argc/argv with a command tree.
#include "zarn/cmdline/parse_args.hpp"

#include <filesystem>
#include <string_view>
#include <vector>

#include "zarn/cmdline/match_words.hpp"

namespace zarn::cmdline {

namespace {
// '/' everywhere, '\' as well where it separates paths.
constexpr std::string_view kSeparators =
    std::filesystem::path::preferred_separator == '\\' ? std::string_view("/\\") : std::string_view("/");
}  // namespace

std::string_view program_name(std::string_view path) {
  while (!path.empty() && kSeparators.find(path.back()) != std::string_view::npos) path.remove_suffix(1);
  const std::size_t at = path.find_last_of(kSeparators);
  return at == std::string_view::npos ? path : path.substr(at + 1);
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
