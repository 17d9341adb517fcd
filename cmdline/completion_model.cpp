// Walking a command tree into the levels that completion scripts switch on.
#include "cmdline/completion_model.hpp"

namespace cmdline::completion {

namespace {

constexpr std::string_view kHelpText = "Print help";
constexpr std::string_view kVersionText = "Print version";

void add_options(const CommandTree& tree, NodeId cmd, Level& level) {
  for (const Arg& def : tree.args(cmd)) {
    if (def.kind() == ArgKind::Positional) {
      level.positionals_are_files |= def.value_type() == ValueType::Path;
      continue;
    }
    const bool files = def.takes_value() && def.value_type() == ValueType::Path;
    if (def.short_name() != '\0') {
      level.options.push_back({std::string{'-', def.short_name()}, def.help(), def.takes_value(), files});
    }
    if (!def.long_name().empty()) {
      level.options.push_back({"--" + std::string(def.long_name()), def.help(), def.takes_value(), files});
    }
  }
  level.options.push_back({"-h", kHelpText});
  level.options.push_back({"--help", kHelpText});
  if (tree.command(cmd).has_version()) {
    level.options.push_back({"-V", kVersionText});
    level.options.push_back({"--version", kVersionText});
  }
}

void add_visible_subcommands(const CommandTree& tree, NodeId cmd, Level& level) {
  for (NodeId child : tree.children(cmd)) {
    const CommandNode& node = tree.command(child);
    if (!node.is_hidden()) level.subcommands.push_back({node.name(), node.about()});
  }
}

// Adds the level of `cmd` and, depth first, those of its subcommands.
std::size_t add_level(const CommandTree& tree, NodeId cmd, Model& model) {
  const std::size_t at = model.levels.size();
  model.levels.emplace_back();
  model.levels[at].cmd = cmd;
  const CommandNode& node = tree.command(cmd);
  if (node.is_help_command()) {
    // `help <command>`: offers the subcommands of the command it belongs to.
    for (NodeId sibling : tree.children(node.parent())) {
      const CommandNode& other = tree.command(sibling);
      if (!other.is_hidden() && !other.is_help_command()) {
        model.levels[at].subcommands.push_back({other.name(), other.about()});
      }
    }
    return at;
  }
  add_options(tree, cmd, model.levels[at]);
  add_visible_subcommands(tree, cmd, model.levels[at]);
  for (NodeId child : tree.children(cmd)) {
    const std::size_t to = add_level(tree, child, model);
    const CommandNode& sub = tree.command(child);
    model.levels[at].steps.push_back({sub.name(), to});
    for (const std::string_view* alias = sub.aliases_begin(); alias != sub.aliases_end(); ++alias) {
      model.levels[at].steps.push_back({*alias, to});
    }
  }
  return at;
}

}  // namespace

Model build_model(const CommandTree& tree) {
  Model model;
  add_level(tree, tree.root_id(), model);
  return model;
}

std::string one_line(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? ' ' : c;
  return out;
}

}  // namespace cmdline::completion
