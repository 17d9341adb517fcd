// `CommandTree`: a command, its subcommands and their arguments, held in a
// fixed-capacity arena, and `CommandBuilder`, the chained setters that declare
// it top to bottom:
//
//   constexpr Arg kRunArgs[] = {
//       Arg::positional("target").placeholder("TARGET").required(),
//       Arg::flag("verbose").long_name("verbose").help("Talk more"),
//   };
//   CommandTree tree;
//   CommandBuilder root = tree.root("tool").about("Does things").version("1.0");
//   root.subcommand("run").group("Run").args(kRunArgs).about("Run a target");
//
// or, with the commands declared as constants (cmdline/command.hpp), which
// makes building the tree cheaper still:
//
//   constexpr Command kRun = Command("run").group("Run").args(kRunArgs).about("Run a target");
//   root.subcommand(kRun);
//
// A subcommand is the same kind of node as the root. Nodes live inside the tree
// object itself and link to each other by 16-bit indices; a node refers to its
// declaration, and a declaration to its arguments, rather than copying them. A
// command declared through the builder's setters gets its declaration written
// into the tree's own storage. Building a tree therefore allocates nothing and
// costs only the writes of its nodes (and of the declarations made by setters).
// Every text is a `std::string_view` to static text and is never copied.
// Mistakes in declaring a tree (capacity exceeded, a duplicate name, a
// positional after a list) are programming defects and assert.
//
// The tree never prints: help and usage are built by cmdline/help_format.hpp
// through the const getters below.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "zarn/cmdline/arg.hpp"
#include "zarn/cmdline/command.hpp"

namespace cmdline {

using NodeId = std::uint16_t;
inline constexpr NodeId kNoNode = 0xFFFF;

class CommandTree;
class CommandBuilder;

// One command of a tree: its declaration (a `Command`, constant data or the
// tree's own copy that a builder writes) and its place among the others.
class CommandNode {
 public:
  static constexpr std::size_t kMaxAliases = Command::kMaxAliases;

  const Command& declaration() const { return *decl_; }
  std::string_view name() const { return decl_->name(); }
  std::string_view about() const { return decl_->about(); }
  // Empty unless set; a command with a version answers -V and --version.
  std::string_view version() const { return decl_->version(); }
  bool has_version() const { return decl_->has_version(); }
  // Hidden commands parse like shown ones but are left out of help listings.
  bool is_hidden() const { return decl_->is_hidden(); }
  // Hidden aliases: accepted as the subcommand word, never shown.
  const std::string_view* aliases_begin() const { return decl_->aliases_begin(); }
  const std::string_view* aliases_end() const { return decl_->aliases_end(); }
  bool subcommand_required() const { return decl_->is_subcommand_required(); }
  // A command line that gives this command no word at all is answered with
  // its help (HelpOnBareCommand).
  bool help_if_bare() const { return decl_->is_help_if_bare(); }
  // The automatic `help` subcommand added when the tree is completed.
  bool is_help_command() const { return decl_->is_help_command(); }
  bool has_subcommands() const { return first_child_ != kNoNode; }
  // The command's arguments in definition order.
  std::span<const Arg> args() const { return decl_->args(); }
  std::size_t arg_count() const { return decl_->arg_count(); }
  // The command's argument group: an id and the arguments declared after it.
  // A group places no constraint on the command line; it records which
  // arguments belong together. Empty id: no group.
  std::string_view group_id() const { return decl_->group_id(); }
  std::span<const Arg> group_members() const { return decl_->group_members(); }

  NodeId parent() const { return parent_; }
  NodeId first_child() const { return first_child_; }
  NodeId next_sibling() const { return next_sibling_; }

 private:
  friend class CommandTree;
  friend class CommandBuilder;
  CommandNode(const Command* decl, NodeId parent) : decl_(decl), parent_(parent) {}

  const Command* decl_;
  NodeId parent_;
  NodeId first_child_ = kNoNode;
  NodeId last_child_ = kNoNode;
  NodeId next_sibling_ = kNoNode;
};

// Iterates the indices of a command's subcommands in the order they were added.
class ChildRange {
 public:
  class iterator {
   public:
    NodeId operator*() const { return at_; }
    iterator& operator++();
    bool operator==(const iterator& other) const { return at_ == other.at_; }

   private:
    friend class ChildRange;
    iterator(const CommandTree* tree, NodeId at) : tree_(tree), at_(at) {}
    const CommandTree* tree_;
    NodeId at_;
  };

  ChildRange(const CommandTree* tree, NodeId first) : tree_(tree), first_(first) {}
  iterator begin() const { return iterator(tree_, first_); }
  iterator end() const { return iterator(tree_, kNoNode); }

 private:
  const CommandTree* tree_;
  NodeId first_;
};

class CommandTree {
 public:
  static constexpr std::size_t kMaxCommands = 64;

  // Leaves the node storage untouched: only the nodes that are added get written.
  CommandTree() {}
  CommandTree(const CommandTree&) = delete;
  CommandTree& operator=(const CommandTree&) = delete;

  // Creates the root command; called once, before anything else. The
  // declaration given must outlive the tree (a constant).
  CommandBuilder root(std::string_view name);
  CommandBuilder root(const Command& declaration);
  CommandBuilder root(const Command&& declaration) = delete;

  // Adds the automatic `help` subcommand, after the command's own subcommands,
  // to every command that has subcommands. Matching and help formatting call
  // it; calling it again does nothing. No subcommand may be added afterwards.
  void complete();
  bool is_complete() const { return complete_; }

  // The program name that usage lines and the version text show in place of
  // the root's name, e.g. the last path component of the program's path.
  void set_display_name(std::string_view name) { display_name_ = name; has_display_name_ = true; }
  bool has_display_name() const { return has_display_name_; }
  std::string_view display_name() const { return has_display_name_ ? display_name_ : command(root_id()).name(); }

  // The number of columns that help texts are laid out for: descriptions wrap
  // to fit. A program sets its terminal's width; 80 otherwise.
  static constexpr std::size_t kDefaultHelpWidth = 80;
  void set_help_width(std::size_t columns) { help_width_ = columns; }
  std::size_t help_width() const { return help_width_; }

  NodeId root_id() const { assert(command_count_ > 0); return 0; }
  const CommandNode& command(NodeId id) const { assert(id < command_count_); return commands_.at[id]; }
  ChildRange children(NodeId cmd) const { return {this, command(cmd).first_child()}; }
  std::span<const Arg> args(NodeId cmd) const { return command(cmd).args(); }

  // The subcommand of `cmd` whose name or alias equals `word` exactly, or kNoNode.
  NodeId find_subcommand(NodeId cmd, std::string_view word) const;
  // The option or flag of `cmd` with this long or short name, or nullptr.
  const Arg* find_long(NodeId cmd, std::string_view name) const;
  const Arg* find_short(NodeId cmd, char name) const;

 private:
  friend class CommandBuilder;

  NodeId add_command(NodeId parent, const Command* declaration);
  void add_commands(NodeId parent, std::span<const Command* const> declarations);
  // Adds a command whose declaration the builder's setters write, in the
  // tree's own storage.
  NodeId add_named_command(NodeId parent, std::string_view name);
  void set_args(NodeId cmd, std::span<const Arg> args);
  // The declaration of `cmd` for a setter to write: the tree's own copy, made
  // on first write when the node was added from a constant.
  Command& writable_declaration(NodeId cmd);
  // Whether `cmd` has a positional.
  bool has_positional(NodeId cmd) const;
  // Whether `args` is a well-formed argument table (unique ids and names, a
  // list positional last among the positionals); used by assertions.
  static bool well_formed(std::span<const Arg> args);
  CommandNode& mutable_command(NodeId id) { assert(id < command_count_); return commands_.at[id]; }

  // Raw node storage: a union member is not constructed until a node is added.
  template <class T, std::size_t N>
  union Slots {
    Slots() {}
    T at[N];
  };

  Slots<CommandNode, kMaxCommands> commands_;
  // Declarations written by setters; slot i belongs to node i.
  Slots<Command, kMaxCommands> declarations_;
  NodeId command_count_ = 0;
  // The commands that have subcommands, in the order they got their first;
  // completion visits only these.
  std::array<NodeId, kMaxCommands> parents_;
  NodeId parent_count_ = 0;
  bool complete_ = false;
  bool has_display_name_ = false;
  std::string_view display_name_;
  std::size_t help_width_ = kDefaultHelpWidth;
};

// A handle on one command of a tree being declared. Every setter returns the
// handle, so a command's declaration reads top to bottom; `subcommand` returns
// the handle of the new child instead.
class CommandBuilder {
 public:
  CommandBuilder(CommandTree& tree, NodeId id) : tree_(&tree), id_(id) {}

  // Adds a subcommand after the ones already added and returns its handle.
  CommandBuilder subcommand(std::string_view name) const { return {*tree_, tree_->add_named_command(id_, name)}; }
  // The same for a command declared as a constant, which must outlive the tree.
  CommandBuilder subcommand(const Command& declaration) const {
    return {*tree_, tree_->add_command(id_, &declaration)};
  }
  CommandBuilder subcommand(const Command&& declaration) const = delete;
  // Adds the commands declared as constants, in order, after the subcommands
  // already added; the same as adding them one by one, in fewer writes.
  template <std::size_t N>
  CommandBuilder subcommands(const Command* const (&declarations)[N]) const {
    tree_->add_commands(id_, declarations);
    return *this;
  }
  CommandBuilder about(std::string_view text) const { node().about_ = text; return *this; }
  CommandBuilder version(std::string_view text) const { node().version_ = text; return *this; }
  CommandBuilder hidden() const { node().hidden_ = true; return *this; }
  // A hidden alias: accepted where the name is, never shown in help.
  CommandBuilder alias(std::string_view name) const {
    Command& n = node();
    assert(n.alias_count_ < Command::kMaxAliases && "too many aliases");
    n.aliases_[n.alias_count_++] = name;
    return *this;
  }
  // Sets the argument group: its members are the arguments declared after it.
  // A command has at most one group.
  CommandBuilder group(std::string_view id) const {
    Command& n = node();
    assert(n.group_id_.empty() && "one group per command");
    n.group_id_ = id;
    n.group_begin_ = n.arg_count_;
    return *this;
  }
  // Sets the command's arguments, in definition order. The table must have
  // static storage duration: the tree refers to it and copies nothing.
  template <std::size_t N>
  CommandBuilder args(const Arg (&table)[N]) const {
    tree_->set_args(id_, table);
    return *this;
  }
  template <std::size_t N>
  CommandBuilder args(const Arg (&&table)[N]) const = delete;
  // The same for a table built at run time; it must outlive the tree and every
  // match result of it.
  CommandBuilder args(std::span<const Arg> table) const {
    tree_->set_args(id_, table);
    return *this;
  }
  CommandBuilder subcommand_required() const { node().subcommand_required_ = true; return *this; }
  CommandBuilder help_if_bare() const { node().help_if_bare_ = true; return *this; }

  NodeId id() const { return id_; }
  CommandTree& tree() const { return *tree_; }

 private:
  Command& node() const { return tree_->writable_declaration(id_); }
  CommandTree* tree_;
  NodeId id_;
};

inline ChildRange::iterator& ChildRange::iterator::operator++() {
  at_ = tree_->command(at_).next_sibling();
  return *this;
}

inline CommandBuilder CommandTree::root(std::string_view name) {
  assert(command_count_ == 0 && "a tree has one root");
  return {*this, add_named_command(kNoNode, name)};
}

inline CommandBuilder CommandTree::root(const Command& declaration) {
  assert(command_count_ == 0 && "a tree has one root");
  return {*this, add_command(kNoNode, &declaration)};
}

inline NodeId CommandTree::add_named_command(NodeId parent, std::string_view name) {
  assert(command_count_ < kMaxCommands && "command tree capacity exceeded");
  Command* declaration = ::new (static_cast<void*>(&declarations_.at[command_count_])) Command(name);
  return add_command(parent, declaration);
}

inline Command& CommandTree::writable_declaration(NodeId cmd) {
  CommandNode& node = mutable_command(cmd);
  Command* own = &declarations_.at[cmd];
  if (node.decl_ != own) {
    ::new (static_cast<void*>(own)) Command(*node.decl_);
    node.decl_ = own;
  }
  return *own;
}

// Adding nodes is inline so that declaring a grammar compiles to plain stores.
inline NodeId CommandTree::add_command(NodeId parent, const Command* declaration) {
  assert(command_count_ < kMaxCommands && "command tree capacity exceeded");
  assert(!complete_ && "subcommands are added before the tree is completed");
  assert(well_formed(declaration->args()) && "duplicate id or name, or a positional after a list");
  const NodeId id = command_count_++;
  ::new (static_cast<void*>(&commands_.at[id])) CommandNode(declaration, parent);
  if (parent != kNoNode) {
    assert(find_subcommand(parent, declaration->name()) == kNoNode && "duplicate subcommand name");
    CommandNode& p = mutable_command(parent);
    assert(!has_positional(parent) && "a command has positionals or subcommands, not both");
    if (p.last_child_ == kNoNode) {
      p.first_child_ = id;
      parents_[parent_count_++] = parent;
    } else {
      mutable_command(p.last_child_).next_sibling_ = id;
    }
    p.last_child_ = id;
  }
  return id;
}

inline void CommandTree::add_commands(NodeId parent, std::span<const Command* const> declarations) {
  if (declarations.empty()) return;
  assert(command_count_ + declarations.size() <= kMaxCommands && "command tree capacity exceeded");
  assert(!complete_ && "subcommands are added before the tree is completed");
  assert(!has_positional(parent) && "a command has positionals or subcommands, not both");
  const NodeId first = command_count_;
  for (const Command* declaration : declarations) {
    assert(well_formed(declaration->args()) && "duplicate id or name, or a positional after a list");
    assert(find_subcommand(parent, declaration->name()) == kNoNode && "duplicate subcommand name");
    const NodeId id = command_count_++;
    CommandNode* node = ::new (static_cast<void*>(&commands_.at[id])) CommandNode(declaration, parent);
    node->next_sibling_ = static_cast<NodeId>(id + 1);
  }
  const NodeId last = static_cast<NodeId>(command_count_ - 1);
  mutable_command(last).next_sibling_ = kNoNode;
  CommandNode& p = mutable_command(parent);
  if (p.last_child_ == kNoNode) {
    p.first_child_ = first;
    parents_[parent_count_++] = parent;
  } else {
    mutable_command(p.last_child_).next_sibling_ = first;
  }
  p.last_child_ = last;
}

inline void CommandTree::set_args(NodeId cmd, std::span<const Arg> args) {
  Command& c = writable_declaration(cmd);
  assert(c.args_ == nullptr && "a command's arguments are set once");
  assert(args.size() < kNoNode);
  assert(well_formed(args) && "duplicate id or name, or a positional after a list");
  c.args_ = args.data();
  c.arg_count_ = static_cast<NodeId>(args.size());
  assert((command(cmd).first_child_ == kNoNode || !has_positional(cmd)) &&
         "a command has positionals or subcommands, not both");
}

}  // namespace cmdline
