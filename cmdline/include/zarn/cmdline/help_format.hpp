// Help, usage and version texts of a command tree. The tree never prints: these
// functions read it through its const getters and return owned text. Matching
// uses them on the error path only (help and version requests, failures), so
// they may allocate freely; a program calls them to show a command's help
// without a parse.
//
// Layout of a help text, every section optional but Usage and Options:
//
//   <about>
//
//   Usage: tool run [OPTIONS] <TARGET> [MODE]
//
//   Commands:
//     name   about
//
//   Arguments:
//     <TARGET>  help [default: ...]
//
//   Options:
//     -m, --message <MESSAGE>  help [one of: a, b] [env: NAME] [default: a]
//         --all                help
//     -h, --help               Print help
//
// A subcommand's options include the global options of the commands above it.
//
// Descriptions and the about text wrap to the invocation's help width; a
// description continues on lines indented to its column. Usage lines and the
// version text name the program as the invocation does. Hidden commands and
// aliases never appear.
#pragma once

#include <string>

#include "zarn/cmdline/arg.hpp"
#include "zarn/cmdline/command_tree.hpp"
#include "zarn/cmdline/invocation.hpp"

namespace zarn::cmdline {

// "Usage: " followed by the command's path from the program name, "[OPTIONS]",
// its positionals and, when it has subcommands, the subcommand placeholder.
// No line end.
std::string usage_line(const CommandTree& tree, NodeId cmd, const Invocation& invocation = {});

// The words that name `cmd` from the program, e.g. "zarn live start".
std::string command_path(const CommandTree& tree, NodeId cmd, const Invocation& invocation = {});

// The whole help text of `cmd`, ending with a line end.
std::string help_text(const CommandTree& tree, NodeId cmd, const Invocation& invocation = {});

// The name usage lines give the program: the invocation's, else the root's.
std::string_view program_shown(const CommandTree& tree, const Invocation& invocation);

// The program name, a blank and the root's version, ending with a line end.
std::string version_text(const CommandTree& tree, const Invocation& invocation = {});

// An argument as diagnostics name it: "--timeout <TIMEOUT>", "--fix",
// "-m <MESSAGE>" or, for a positional, its usage form ("<ID>", "[MODE]",
// "[MESSAGE]...").
std::string argument_display(const Arg& def);

}  // namespace zarn::cmdline
