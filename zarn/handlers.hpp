// The handlers of zarn's commands: the one place where what a command does
// plugs in. `dispatch` calls `handle(command, context)` for the parsed
// command's variant (a live command's own variant for `zarn live ...`).
//
// What the commands do lies outside this program for now, so every command
// is served by the template below, which prints the parsed command as one line
// (`Send { target: "t", from: None, reply_to: None, deferred: false }`). To
// implement a command, declare an overload for its variant here, e.g.
//
//   int handle(const zarn::cli::Commands::Send& send, const Context& context);
//
// and define it in a file of its own; overload resolution prefers it to the
// template. A handler returns the process's exit status (zarn/exit_status.hpp).
#pragma once

#include "zarn/cli/values.hpp"

namespace zarn {

// What every handler gets besides its own command's fields.
struct Context {
  // The whole parsed command, e.g. the `Live` value around a live command.
  const zarn::cli::Commands& command;
};

// Prints the whole parsed command on the standard output.
int echo_command(const Context& context);

template <class Command>
int handle(const Command&, const Context& context) {
  return echo_command(context);
}

// Runs the handler of `command`'s variant and returns its exit status.
int dispatch(const zarn::cli::Commands& command);

}  // namespace zarn
