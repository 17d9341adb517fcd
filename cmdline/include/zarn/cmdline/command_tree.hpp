// `CommandTree`: a command, its subcommands and their arguments, and
// `CommandBuilder`, a handle on one command of it that adds subcommands:
//
//   constexpr Arg kRunArgs[] = {
//       Arg::positional("target").placeholder("TARGET").required(),
//       Arg::flag("verbose").long_name("verbose").short_name('v').help("Talk more"),
//   };
//   constexpr Command kRun = Command("run").group("Run").args(kRunArgs).about("Run a target");
//
//   CommandTree tree;
//   CommandBuilder root = tree.root(Command("tool").about("Does things").version("1.0"));
//   root.subcommand(kRun);
//   if (const ParseError* error = tree.error()) ...  // a declaration that cannot work
//
// A subcommand is the same kind of node as the root, and each node keeps a
// copy of its `Command` (cmdline/command.hpp), the one declaration type. A
// tree has no fixed size. Every command that has subcommands gets the
// automatic `help` subcommand, kept last among them, as soon as it gets its
// first, so a tree is complete at every moment and nothing changes it once
// it is declared: build it once and share it, between calls and threads
// alike. What differs from one call to the next (the program's name, the
// terminal's width) is an `Invocation` given to matching and help instead.
//
// A declaration that cannot work (two arguments with one name, an alias equal
// to a sibling's name, a positional after a list, ...) is refused at the call
// that declares it: the tree keeps the first such error, `error()` returns it,
// and matching on the tree returns it (kind BadDeclaration) without reading a
// word. The command is added all the same, so a chain of declarations goes on
// and every later mistake is the tree's to ignore.
//
// The tree never prints: help and usage are built by cmdline/help_format.hpp
// through the const getters below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zarn/cmdline/arg.hpp"
#include "zarn/cmdline/command.hpp"
#include "zarn/cmdline/invocation.hpp"
#include "zarn/cmdline/parse_error.hpp"

namespace zarn::cmdline {

using NodeId = std::uint32_t;
inline constexpr NodeId kNoNode = 0xFFFFFFFF;

class CommandBuilder;

class CommandTree {
 public:
  // Kept for the programs that named it here.
  static constexpr std::size_t kDefaultHelpWidth = zarn::cmdline::kDefaultHelpWidth;

  CommandTree() = default;
  CommandTree(CommandTree&&) = default;
  CommandTree& operator=(CommandTree&&) = default;

  // Creates the root command; called once, before anything else.
  CommandBuilder root(const Command& declaration);
  CommandBuilder root(std::string_view name);

  // Whether a word of short flags reads as each of them ("-vq" as "-v -q",
  // and "-vofile" as "-v -o file" where -o takes a value). On by default;
  // off, a short option's name is followed by its attached value ("-xvalue")
  // and a flag takes none ("-vq" is refused).
  void set_short_flag_groups(bool on) { short_flag_groups_ = on; }
  bool groups_short_flags() const { return short_flag_groups_; }

  // Whether any command declares a global option or flag.
  bool has_global_args() const { return has_global_args_; }

  // The first declaration that could not work, or nullptr.
  const ParseError* error() const { return error_ ? &*error_ : nullptr; }

  NodeId root_id() const { return 0; }
  std::size_t size() const { return nodes_.size(); }
  const Command& command(NodeId id) const { return nodes_[id].declaration; }
  // kNoNode for the root.
  NodeId parent(NodeId id) const { return nodes_[id].parent; }
  // The subcommands of `cmd` in the order they were added, `help` last.
  std::span<const NodeId> children(NodeId cmd) const { return nodes_[cmd].children; }
  bool has_subcommands(NodeId cmd) const { return !nodes_[cmd].children.empty(); }
  std::span<const Arg> args(NodeId cmd) const { return command(cmd).args(); }

  // The subcommand of `cmd` whose name or alias equals `word` exactly, or kNoNode.
  NodeId find_subcommand(NodeId cmd, std::string_view word) const;
  // The option or flag of `cmd` with this long or short name, or nullptr.
  const Arg* find_long(NodeId cmd, std::string_view name) const;
  const Arg* find_short(NodeId cmd, char name) const;

  // The root's name followed by the names down to `cmd`, e.g. "tool run";
  // how declaration errors name a command.
  std::string declared_path(NodeId cmd) const;

 private:
  friend class CommandBuilder;

  struct Node {
    Command declaration;
    NodeId parent;
    std::vector<NodeId> children;
  };

  NodeId add_command(NodeId parent, const Command& declaration);
  // Refuses the command just added if its declaration cannot work.
  void check_added(NodeId id);
  // Keeps the first declaration error; `message` names what clashes.
  void refuse(std::string message);

  std::vector<Node> nodes_;
  std::optional<ParseError> error_;
  bool short_flag_groups_ = true;
  bool has_global_args_ = false;
};

// A handle on one command of a tree being declared; `subcommand` returns the
// handle of the new child, so that nested commands read top to bottom.
class CommandBuilder {
 public:
  CommandBuilder(CommandTree& tree, NodeId id) : tree_(&tree), id_(id) {}

  // Adds a subcommand after the ones already added and returns its handle.
  CommandBuilder subcommand(const Command& declaration) const {
    return {*tree_, tree_->add_command(id_, declaration)};
  }
  // The same for a command with a name and nothing else.
  CommandBuilder subcommand(std::string_view name) const { return subcommand(Command(name)); }
  // Adds the commands declared as constants, in order, after the subcommands
  // already added, and returns this handle.
  CommandBuilder subcommands(std::span<const Command* const> declarations) const {
    for (const Command* declaration : declarations) tree_->add_command(id_, *declaration);
    return *this;
  }
  CommandBuilder subcommands(std::span<const Command> declarations) const {
    for (const Command& declaration : declarations) tree_->add_command(id_, declaration);
    return *this;
  }

  NodeId id() const { return id_; }
  CommandTree& tree() const { return *tree_; }

 private:
  CommandTree* tree_;
  NodeId id_;
};

inline CommandBuilder CommandTree::root(const Command& declaration) {
  if (!nodes_.empty()) refuse("a tree has one root: '" + std::string(declaration.name()) + "' comes second");
  return {*this, add_command(kNoNode, declaration)};
}

inline CommandBuilder CommandTree::root(std::string_view name) { return root(Command(name)); }

}  // namespace zarn::cmdline
