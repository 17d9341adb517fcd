// A manual page (section 1, man macros) generated from a command tree: name
// and about text, synopsis, the root's options, then every visible command at
// every depth with its usage, arguments and options. Hidden commands and
// aliases never appear. Every text is escaped for roff, so names and help
// texts may hold backslashes, quotes or leading dots. The program is named by
// the root's name.
#pragma once

#include <string>

#include "zarn/cmdline/command_tree.hpp"

namespace zarn::cmdline {

// The page, for section 1. Install as share/man/man1/<program>.1.
std::string man_page(const CommandTree& tree);

}  // namespace zarn::cmdline
