// Lookups in a command tree and its completion with the automatic `help`
// subcommand.
#include "zarn/cmdline/command_tree.hpp"

namespace cmdline {

namespace {
constexpr std::string_view kHelpName = "help";
constexpr std::string_view kHelpAbout = "Print this message or the help of the given subcommand(s)";
constexpr Arg kHelpCommandArgs[] = {
    Arg::positional("command").placeholder("COMMAND").many().help("Print help for the subcommand(s)"),
};
}  // namespace

void CommandTree::complete() {
  if (complete_) return;
  // The help subcommands added here have no subcommands of their own, so the
  // list of parents does not grow while it is walked.
  const NodeId parents = parent_count_;
  for (NodeId i = 0; i < parents; ++i) {
    const NodeId cmd = parents_[i];
    assert(find_subcommand(cmd, kHelpName) == kNoNode && "`help` is the automatic subcommand");
    static constexpr Command kHelpCommand =
        Command(kHelpName).args(kHelpCommandArgs).about(kHelpAbout).as_help_command();
    add_command(cmd, &kHelpCommand);
  }
  complete_ = true;
}

NodeId CommandTree::find_subcommand(NodeId cmd, std::string_view word) const {
  for (NodeId child : children(cmd)) {
    if (command(child).declaration().answers_to(word)) return child;
  }
  return kNoNode;
}

const Arg* CommandTree::find_long(NodeId cmd, std::string_view name) const {
  for (const Arg& def : args(cmd)) {
    if (def.kind() != ArgKind::Positional && same_text(def.long_name(), name)) return &def;
  }
  return nullptr;
}

const Arg* CommandTree::find_short(NodeId cmd, char name) const {
  for (const Arg& def : args(cmd)) {
    if (def.kind() != ArgKind::Positional && def.short_name() == name) return &def;
  }
  return nullptr;
}

bool CommandTree::has_positional(NodeId cmd) const {
  for (const Arg& def : args(cmd)) {
    if (def.kind() == ArgKind::Positional) return true;
  }
  return false;
}

bool CommandTree::well_formed(std::span<const Arg> args) {
  bool after_list = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const Arg& def = args[i];
    if (def.kind() != ArgKind::Positional && def.long_name().empty() && def.short_name() == '\0') return false;
    if (def.kind() == ArgKind::Positional) {
      if (after_list) return false;
      after_list = def.is_many();
    }
    for (std::size_t j = 0; j < i; ++j) {
      const Arg& other = args[j];
      if (other.id() == def.id()) return false;
      if (!def.long_name().empty() && other.long_name() == def.long_name()) return false;
      if (def.short_name() != '\0' && other.short_name() == def.short_name()) return false;
    }
  }
  return true;
}

}  // namespace cmdline
