// Adding commands to a tree (with the automatic `help` subcommand and the
// checks that refuse a declaration), and the lookups that matching makes.
#include "zarn/cmdline/command_tree.hpp"

#include <string>
#include <utility>

#include "declaration_checks.hpp"

namespace zarn::cmdline {

namespace {
// Used both to name the automatic subcommand and to refuse a declared one that answers to the same
// word.
constexpr std::string_view kHelpName = "help";
constexpr std::string_view kHelpAbout = "Print this message or the help of the given subcommand(s)";
// many() lets the argument take several words, so that a nested command can be named by its path.
constexpr Arg kHelpCommandArgs[] = {
    Arg::positional("command").placeholder("COMMAND").many().help("Print help for the subcommand(s)"),
};
}  // namespace

// An id is the node's index in nodes_, so nodes are only ever appended here. The parent must be
// kNoNode or an id already handed out, as it is used as an index unchecked.
NodeId CommandTree::add_command(NodeId parent, const Command& declaration) {
  const NodeId id = static_cast<NodeId>(nodes_.size());
  nodes_.push_back(Node{declaration, parent, {}});
  for (const Arg& def : declaration.args()) has_global_args_ = has_global_args_ || def.is_global();
  // Once a declaration is refused the tree never matches, so later ones go
  // unchecked.
  if (!error_) check_added(id);
  if (parent == kNoNode) return id;

  std::vector<NodeId>& siblings = nodes_[parent].children;
  if (siblings.empty()) {
    // The first subcommand brings the automatic `help`, which stays last.
    static constexpr Command kHelpCommand =
        Command(kHelpName).args(kHelpCommandArgs).about(kHelpAbout).as_help_command();
    // The help node takes an id too: with root 0, the first subcommand is 1, help is 2 and the
    // second subcommand is 3.
    const NodeId help = static_cast<NodeId>(nodes_.size());
    nodes_.push_back(Node{kHelpCommand, parent, {}});
    // Goes through nodes_ again because the push_back above may have moved the nodes, leaving
    // `siblings` dangling.
    nodes_[parent].children = {id, help};
  } else {
    // Inserts before the last entry, which is help: {1, 2} becomes {1, 3, 2}.
    siblings.insert(siblings.end() - 1, id);
  }
  return id;
}

// Runs before the node is linked into its parent's children, so the sibling loop never compares it
// with itself. The first problem found is the one reported.
void CommandTree::check_added(NodeId id) {
  const Command& declaration = nodes_[id].declaration;
  const std::string path = declared_path(id);
  std::optional<std::string> problem = defect_problem(declaration, path);
  if (!problem) problem = args_problem(declaration, path);
  const NodeId parent = nodes_[id].parent;
  if (!problem && parent != kNoNode) {
    const std::string parent_path = declared_path(parent);
    if (declaration.answers_to(kHelpName)) {
      problem = "the subcommand '" + path + "' answers to 'help', the name of the automatic help subcommand";
    }
    for (NodeId sibling : nodes_[parent].children) {
      if (problem) break;
      const Command& other = nodes_[sibling].declaration;
      // The automatic help is skipped, since a clash with its name is already tested above.
      if (!other.is_help_command()) problem = sibling_problem(declaration, other, parent_path);
    }
    // A word after the parent could otherwise mean either its positional or a subcommand.
    for (const Arg& def : args(parent)) {
      if (problem || def.kind() != ArgKind::Positional) continue;
      problem = "the command '" + parent_path + "' takes the positional '" + std::string(def.id()) +
                "', so it cannot have the subcommand '" + std::string(declaration.name()) + "' as well";
    }
  }
  if (problem) refuse(std::move(*problem));
}

// Keeps the first error; later calls change nothing.
void CommandTree::refuse(std::string message) {
  if (!error_) error_.emplace(ParseError::bad_declaration(std::move(message)));
}

// Climbs from the command to the root, putting each name in front; only the first name added gets
// no trailing space, giving "zarn live" for `live` under `zarn`.
std::string CommandTree::declared_path(NodeId cmd) const {
  std::string path;
  for (NodeId at = cmd; at != kNoNode; at = nodes_[at].parent) {
    const std::string_view name = nodes_[at].declaration.name();
    path.insert(0, path.empty() ? std::string(name) : std::string(name) + ' ');
  }
  return path;
}

NodeId CommandTree::find_subcommand(NodeId cmd, std::string_view word) const {
  for (NodeId child : children(cmd)) {
    if (command(child).answers_to(word)) return child;
  }
  return kNoNode;
}

// Searches only the command's own arguments, not the global ones of commands above. Returns null
// when nothing matches.
const Arg* CommandTree::find_long(NodeId cmd, std::string_view name) const {
  for (const Arg& def : args(cmd)) {
    if (def.kind() != ArgKind::Positional && same_text(def.long_name(), name)) return &def;
  }
  return nullptr;
}

// An option without a short name holds '\0', so `name` must be a real character.
const Arg* CommandTree::find_short(NodeId cmd, char name) const {
  for (const Arg& def : args(cmd)) {
    if (def.kind() != ArgKind::Positional && def.short_name() == name) return &def;
  }
  return nullptr;
}

}  // namespace zarn::cmdline
