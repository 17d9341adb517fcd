// `Command`: what one command of a tree is (its name, about text, version,
// aliases, argument group, arguments and settings), declared as a chain of
// setters on a literal value, like `Arg`:
//
//   constexpr Arg kRunArgs[] = {Arg::positional("target").placeholder("TARGET").required()};
//   constexpr Command kRun = Command("run").group("Run").args(kRunArgs).about("Run a target");
//
// A grammar whose commands are known when it is compiled declares them as
// constants, so that each command is laid out once, in read-only data; adding
// it to a tree (`CommandBuilder::subcommand(kRun)`) then costs only the links
// of one node. Every text is a `std::string_view` to static text.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "zarn/cmdline/arg.hpp"
#include "zarn/cmdline/detail/letter_set.hpp"
#include "zarn/cmdline/detail/same_text.hpp"

namespace cmdline {

class CommandTree;
class CommandBuilder;

class Command {
 public:
  static constexpr std::size_t kMaxAliases = 2;

  constexpr explicit Command(std::string_view name) : name_(name), name_letters_(letter_set(name)) {}

  constexpr Command about(std::string_view text) const { Command c = *this; c.about_ = text; return c; }
  // A command with a version answers -V and --version.
  constexpr Command version(std::string_view text) const { Command c = *this; c.version_ = text; return c; }
  // Hidden commands parse like shown ones but are left out of help listings.
  constexpr Command hidden() const { Command c = *this; c.hidden_ = true; return c; }
  // A hidden alias: accepted where the name is, never shown in help.
  constexpr Command alias(std::string_view name) const {
    assert(alias_count_ < kMaxAliases && "too many aliases");
    Command c = *this;
    c.aliases_[c.alias_count_++] = name;
    return c;
  }
  // Sets the argument group: its members are the arguments declared after it.
  // A command has at most one group.
  constexpr Command group(std::string_view id) const {
    assert(group_id_.empty() && "one group per command");
    Command c = *this;
    c.group_id_ = id;
    c.group_begin_ = arg_count_;
    return c;
  }
  // The command's arguments, in definition order. The table must outlive every
  // tree and match result that uses the command (a static table).
  constexpr Command args(std::span<const Arg> table) const {
    assert(args_ == nullptr && "a command's arguments are set once");
    Command c = *this;
    c.args_ = table.data();
    c.arg_count_ = static_cast<std::uint16_t>(table.size());
    return c;
  }
  constexpr Command subcommand_required() const { Command c = *this; c.subcommand_required_ = true; return c; }
  // A command line that gives this command no word at all is answered with
  // its help (HelpOnBareCommand).
  constexpr Command help_if_bare() const { Command c = *this; c.help_if_bare_ = true; return c; }

  constexpr std::string_view name() const { return name_; }
  // The characters of the name as a set (cmdline/letter_set.hpp), worked out
  // once, so that searching for a name like a mistyped word reads no name the
  // set already rules out.
  constexpr std::uint32_t name_letters() const { return name_letters_; }
  constexpr std::string_view about() const { return about_; }
  // Empty unless set.
  constexpr std::string_view version() const { return version_; }
  constexpr bool has_version() const { return !version_.empty(); }
  constexpr bool is_hidden() const { return hidden_; }
  constexpr const std::string_view* aliases_begin() const { return aliases_.data(); }
  constexpr const std::string_view* aliases_end() const { return aliases_.data() + alias_count_; }
  constexpr bool is_subcommand_required() const { return subcommand_required_; }
  constexpr bool is_help_if_bare() const { return help_if_bare_; }
  // The automatic `help` subcommand that completing a tree adds.
  constexpr bool is_help_command() const { return is_help_; }
  constexpr std::span<const Arg> args() const { return {args_, arg_count_}; }
  constexpr std::size_t arg_count() const { return arg_count_; }
  // The argument group: an id and the arguments declared after it. A group
  // places no constraint on the command line; it records which arguments
  // belong together. Empty id: no group.
  constexpr std::string_view group_id() const { return group_id_; }
  constexpr std::span<const Arg> group_members() const { return args().subspan(group_begin_); }

  // Whether `word` is the name or one of the aliases, byte for byte.
  constexpr bool answers_to(std::string_view word) const {
    if (same_text(name_, word)) return true;
    for (std::size_t i = 0; i < alias_count_; ++i) {
      if (same_text(aliases_[i], word)) return true;
    }
    return false;
  }

 private:
  friend class CommandTree;
  friend class CommandBuilder;

  // The automatic `help` subcommand is declared by the tree alone.
  constexpr Command as_help_command() const { Command c = *this; c.is_help_ = true; return c; }

  std::string_view name_;
  std::string_view about_;
  std::string_view version_;
  std::string_view group_id_;
  std::array<std::string_view, kMaxAliases> aliases_{};
  const Arg* args_ = nullptr;
  std::uint32_t name_letters_;
  std::uint16_t arg_count_ = 0;
  std::uint16_t group_begin_ = 0;
  std::uint8_t alias_count_ = 0;
  bool hidden_ = false;
  bool subcommand_required_ = false;
  bool help_if_bare_ = false;
  bool is_help_ = false;
};

}  // namespace cmdline
