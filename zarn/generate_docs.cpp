// Writes one of zarn's generated documents from its command tree, so that
// completions and the manual page cannot drift from the grammar. Run by the
// build:
//
//   zarn_docs bash|zsh|fish|man <output file>
#include <cstdio>
#include <string>
#include <string_view>

#include "zarn/cli/cli_command.hpp"
#include "zarn/cmdline/completions.hpp"
#include "zarn/cmdline/man_page.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: zarn_docs bash|zsh|fish|man <output file>\n", stderr);
    return 2;
  }
  zarn::cmdline::CommandTree tree;
  zarn::cli::cli_command(tree);
  const std::string_view kind = argv[1];
  std::string text;
  if (kind == "bash") {
    text = zarn::cmdline::bash_completion(tree);
  } else if (kind == "zsh") {
    text = zarn::cmdline::zsh_completion(tree);
  } else if (kind == "fish") {
    text = zarn::cmdline::fish_completion(tree);
  } else if (kind == "man") {
    text = zarn::cmdline::man_page(tree);
  } else {
    std::fprintf(stderr, "zarn_docs: unknown document '%s'\n", argv[1]);
    return 2;
  }
  std::FILE* file = std::fopen(argv[2], "wb");
  if (file == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (std::fclose(file) != 0 || !written) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
