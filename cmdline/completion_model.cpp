// Walking a command tree into the levels that completion scripts switch on.
#include "completion_model.hpp"

#include <span>
#include <string>
#include <utility>

namespace zarn::cmdline::completion {

namespace {

constexpr std::string_view kHelpText = "Print help";
constexpr std::string_view kVersionText = "Print version";
constexpr std::size_t kNoLevel = static_cast<std::size_t>(-1);

// The spellings of the option or flag at `place` among `owner`'s arguments.
void add_option(const Arg& def, NodeId owner, std::size_t place, Level& level) {
  OptionWord word;
  word.help = def.help();
  word.takes_value = def.takes_value();
  word.completes_files = def.takes_value() && def.value_type() == ValueType::Path;
  word.choices = def.choices();
  if (!def.is_counted() && !def.is_many()) word.once_key = "n" + std::to_string(owner) + "a" + std::to_string(place);
  if (def.short_name() != '\0') {
    word.spelling = std::string{'-', def.short_name()};
    level.options.push_back(word);
  }
  if (!def.long_name().empty()) {
    word.spelling = "--" + std::string(def.long_name());
    level.options.push_back(word);
  }
}

void add_options(const CommandTree& tree, NodeId cmd, Level& level) {
  const std::span<const Arg> args = tree.args(cmd);
  for (std::size_t place = 0; place < args.size(); ++place) {
    if (args[place].kind() == ArgKind::Positional) {
      level.positionals_are_files |= args[place].value_type() == ValueType::Path;
    } else {
      add_option(args[place], cmd, place, level);
    }
  }
  // Matching accepts the global options of every command above.
  for (NodeId above = tree.parent(cmd); above != kNoNode; above = tree.parent(above)) {
    const std::span<const Arg> theirs = tree.args(above);
    for (std::size_t place = 0; place < theirs.size(); ++place) {
      if (theirs[place].is_global()) add_option(theirs[place], above, place, level);
    }
  }
  const auto automatic = [&level](std::string_view spelling, std::string_view help) {
    OptionWord word;
    word.spelling = spelling;
    word.help = help;
    level.options.push_back(std::move(word));
  };
  automatic("-h", kHelpText);
  automatic("--help", kHelpText);
  if (tree.command(cmd).has_version()) {
    automatic("-V", kVersionText);
    automatic("--version", kVersionText);
  }
}

void add_visible_subcommands(const CommandTree& tree, NodeId cmd, Level& level) {
  for (NodeId child : tree.children(cmd)) {
    const Command& command = tree.command(child);
    if (!command.is_hidden()) level.subcommands.push_back({command.name(), command.about()});
  }
}

// Adds a level that offers the subcommands of `cmd` as words after `help`,
// and, depth first, one such level for each of them that has subcommands, so
// that `help live <Tab>` offers what `live` has and not the top level again.
// Commands without subcommands lead to `nothing`, a level that offers nothing.
std::size_t add_help_level(const CommandTree& tree, NodeId cmd, std::size_t& nothing, Model& model) {
  const std::size_t at = model.levels.size();
  model.levels.emplace_back();
  model.levels[at].cmd = cmd;
  for (NodeId child : tree.children(cmd)) {
    const Command& sub = tree.command(child);
    if (sub.is_help_command()) continue;
    if (!sub.is_hidden()) model.levels[at].subcommands.push_back({sub.name(), sub.about()});
    std::size_t to = nothing;
    if (tree.has_subcommands(child)) {
      to = add_help_level(tree, child, nothing, model);
    } else if (nothing == kNoLevel) {
      to = nothing = model.levels.size();
      model.levels.emplace_back();
    }
    model.levels[at].steps.push_back({sub.name(), to});
    for (std::size_t i = 0; i < sub.alias_count(); ++i) model.levels[at].steps.push_back({sub.alias_at(i), to});
  }
  return at;
}

// Adds the level of `cmd` and, depth first, those of its subcommands.
std::size_t add_level(const CommandTree& tree, NodeId cmd, std::size_t& nothing, Model& model) {
  // `help <command>...`: the words name a command of the parent's subtree.
  if (tree.command(cmd).is_help_command()) return add_help_level(tree, tree.parent(cmd), nothing, model);
  const std::size_t at = model.levels.size();
  model.levels.emplace_back();
  model.levels[at].cmd = cmd;
  add_options(tree, cmd, model.levels[at]);
  add_visible_subcommands(tree, cmd, model.levels[at]);
  for (NodeId child : tree.children(cmd)) {
    const std::size_t to = add_level(tree, child, nothing, model);
    const Command& sub = tree.command(child);
    model.levels[at].steps.push_back({sub.name(), to});
    for (std::size_t i = 0; i < sub.alias_count(); ++i) model.levels[at].steps.push_back({sub.alias_at(i), to});
  }
  return at;
}

}  // namespace

Model build_model(const CommandTree& tree) {
  Model model;
  std::size_t nothing = kNoLevel;
  add_level(tree, tree.root_id(), nothing, model);
  return model;
}

std::vector<OnceGroup> once_groups(const Level& level) {
  std::vector<OnceGroup> groups;
  for (const OptionWord& option : level.options) {
    if (option.once_key.empty()) continue;
    if (groups.empty() || groups.back().key != option.once_key) groups.push_back({option.once_key, {}});
    groups.back().spellings.push_back(&option);
  }
  return groups;
}

std::string one_line(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? ' ' : c;
  return out;
}

}  // namespace zarn::cmdline::completion
