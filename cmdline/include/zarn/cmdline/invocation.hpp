// `Invocation`: what one run of a program brings to matching and help besides
// its words: the name it was started by, the width of its terminal and its
// environment. A tree holds none of them, so one tree, built once, serves
// every call and every thread.
#pragma once

#include <cstddef>
#include <string_view>

namespace zarn::cmdline {

// The number of columns help is laid out for when the output is no terminal.
inline constexpr std::size_t kDefaultHelpWidth = 80;

struct Invocation {
  // The program name that usage lines and the version text show in place of
  // the root's name, e.g. the last path component of argv[0]; empty: the
  // root's name. The text must outlive the match result and every text made
  // from it.
  std::string_view program;
  // The number of columns that help texts are laid out for: descriptions wrap
  // to fit.
  std::size_t help_width = kDefaultHelpWidth;
  // Where arguments declared with an environment variable (`Arg::env`) find
  // it: the value of the variable named, or nullptr when it is unset. Empty:
  // the process's environment (std::getenv). Read only for such arguments,
  // and only when the command line leaves them out.
  const char* (*environment)(const char* name) = nullptr;
};

}  // namespace zarn::cmdline
