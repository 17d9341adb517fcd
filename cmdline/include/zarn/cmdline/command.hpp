// `Command`: the declaration of one command of a tree (its name, about text,
// version, aliases, argument group, arguments and settings), a chain of
// setters on a literal value, like `Arg`:
//
//   constexpr Arg kRunArgs[] = {Arg::positional("target").placeholder("TARGET").required()};
//   constexpr Command kRun = Command("run").group("Run").args(kRunArgs).about("Run a target");
//
// It is the one description of a command: a tree (cmdline/command_tree.hpp)
// keeps a copy of it per node and reads it back through the getters below, so
// help, matching, completion and the manual page all see the same value.
// Every text is a `std::string_view` to static text.
//
// The setters never refuse. A declaration that cannot work (more aliases
// chained than `kChainedAliases`, a second group, arguments set twice) is
// refused by the tree it is added to, with a message naming it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "zarn/cmdline/arg.hpp"
#include "zarn/cmdline/detail/same_text.hpp"

namespace zarn::cmdline {

class CommandTree;

// What is wrong with a declaration in itself, found by the tree it is added to.
enum class CommandDefect : std::uint8_t { None, TooManyChainedAliases, SecondGroup, ArgsSetTwice };

class Command {
 public:
  // How many aliases `alias()` keeps when chained one at a time: a literal
  // value has no room that grows. A table given to `aliases()` holds any number.
  static constexpr std::size_t kChainedAliases = 4;

  constexpr explicit Command(std::string_view name) : name_(name) {}

  constexpr Command about(std::string_view text) const { Command c = *this; c.about_ = text; return c; }
  // A command with a version answers -V and --version.
  constexpr Command version(std::string_view text) const { Command c = *this; c.version_ = text; return c; }
  // Hidden commands parse like shown ones but are left out of help listings.
  constexpr Command hidden() const { Command c = *this; c.hidden_ = true; return c; }
  // A hidden alias: accepted where the name is, never shown in help.
  constexpr Command alias(std::string_view name) const {
    Command c = *this;
    if (c.chained_count_ < kChainedAliases) {
      c.chained_[c.chained_count_++] = name;
    } else {
      c.defect_ = CommandDefect::TooManyChainedAliases;
    }
    return c;
  }
  // Any number of hidden aliases, from a table that outlives the tree (a
  // static table); they follow those given by `alias()`.
  constexpr Command aliases(std::span<const std::string_view> table) const {
    Command c = *this; c.alias_table_ = table; return c;
  }
  // Sets the command's argument group: its members are the arguments declared
  // after it. Further groups are named on the arguments (`Arg::group`).
  constexpr Command group(std::string_view id) const {
    Command c = *this;
    if (!c.group_id_.empty()) c.defect_ = CommandDefect::SecondGroup;
    c.group_id_ = id;
    c.group_begin_ = c.args_.size();
    return c;
  }
  // The command's arguments, in definition order. The table must outlive every
  // tree and match result that uses the command (a static table).
  constexpr Command args(std::span<const Arg> table) const {
    Command c = *this;
    if (c.args_set_) c.defect_ = CommandDefect::ArgsSetTwice;
    c.args_ = table;
    c.args_set_ = true;
    return c;
  }
  constexpr Command subcommand_required() const { Command c = *this; c.subcommand_required_ = true; return c; }
  // A command line that gives this command no word at all is answered with
  // its help (HelpOnBareCommand).
  constexpr Command help_if_bare() const { Command c = *this; c.help_if_bare_ = true; return c; }

  constexpr std::string_view name() const { return name_; }
  constexpr std::string_view about() const { return about_; }
  // Empty unless set.
  constexpr std::string_view version() const { return version_; }
  constexpr bool has_version() const { return !version_.empty(); }
  constexpr bool is_hidden() const { return hidden_; }
  // The aliases, chained ones first, then those of the table.
  constexpr std::size_t alias_count() const { return chained_count_ + alias_table_.size(); }
  constexpr std::string_view alias_at(std::size_t i) const {
    return i < chained_count_ ? chained_[i] : alias_table_[i - chained_count_];
  }
  constexpr bool is_subcommand_required() const { return subcommand_required_; }
  constexpr bool is_help_if_bare() const { return help_if_bare_; }
  // The automatic `help` subcommand that a tree adds.
  constexpr bool is_help_command() const { return is_help_; }
  constexpr std::span<const Arg> args() const { return args_; }
  constexpr std::size_t arg_count() const { return args_.size(); }
  // The argument group: an id and the arguments declared after it. A group
  // places no constraint on the command line; it records which arguments
  // belong together. Empty id: no group.
  constexpr std::string_view group_id() const { return group_id_; }
  constexpr std::span<const Arg> group_members() const {
    return group_begin_ <= args_.size() ? args_.subspan(group_begin_) : std::span<const Arg>();
  }
  constexpr CommandDefect defect() const { return defect_; }

  // Whether `word` is the name or one of the aliases, byte for byte.
  constexpr bool answers_to(std::string_view word) const {
    if (same_text(name_, word)) return true;
    for (std::size_t i = 0; i < chained_count_; ++i) {
      if (same_text(chained_[i], word)) return true;
    }
    for (std::string_view alias : alias_table_) {
      if (same_text(alias, word)) return true;
    }
    return false;
  }

 private:
  friend class CommandTree;

  // The automatic `help` subcommand is declared by the tree alone.
  constexpr Command as_help_command() const { Command c = *this; c.is_help_ = true; return c; }

  std::string_view name_;
  std::string_view about_;
  std::string_view version_;
  std::string_view group_id_;
  std::array<std::string_view, kChainedAliases> chained_{};
  std::span<const std::string_view> alias_table_;
  std::span<const Arg> args_;
  std::size_t group_begin_ = 0;
  std::uint8_t chained_count_ = 0;
  CommandDefect defect_ = CommandDefect::None;
  bool args_set_ = false;
  bool hidden_ = false;
  bool subcommand_required_ = false;
  bool help_if_bare_ = false;
  bool is_help_ = false;
};

}  // namespace zarn::cmdline
