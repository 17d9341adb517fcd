// The failure outcome of matching a command line: a `ParseErrorKind`, an owned
// message, and the context needed to show it (the offending word, the usage
// line of the command concerned and, for a mistyped name, a similar name that
// exists). Help and version requests are errors too, of their own kinds, whose
// message is the text to show: matching records which command's help was
// asked for, and the text is laid out only when it is read, at the width the
// reader wants.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace zarn::cmdline {

class CommandTree;
struct Invocation;

enum class ParseErrorKind : std::uint8_t {
  // A word where a subcommand is expected names no subcommand or alias (also a
  // word after `help`); or extraction met a subcommand name it does not know.
  UnknownSubcommand,
  // An option the command does not define, a word no remaining positional takes,
  // or a subcommand name given after "--".
  UnexpectedArgument,
  // A required positional or option is absent (also raised by extraction when a
  // match result lacks a value the command guarantees).
  MissingArgument,
  // A command that requires a subcommand got none, where HelpOnBareCommand does
  // not apply first.
  NoSubcommand,
  // An option that takes a value is the last word, or the next word begins with "-".
  MissingValue,
  // A value fails the argument's value type, or is none of its choices.
  BadValue,
  // A flag is given a value with "--flag=value".
  UnexpectedValue,
  // A flag or single-valued option occurs twice within one command.
  RepeatedArgument,
  // "-h", "--help" or the `help` subcommand; the message is the help text.
  HelpRequested,
  // A command that answers a bare command line with its help got no word at all;
  // the message is the help text.
  HelpOnBareCommand,
  // "-V" or "--version" on the root; the message is the version text.
  VersionRequested,
  // The tree was refused when it was declared (two arguments with one name,
  // an alias that is a sibling's name, ...); matching returns it before
  // reading a word. The message names what clashes.
  BadDeclaration,
};

// The enumerator's own name, e.g. "UnknownSubcommand".
std::string_view kind_name(ParseErrorKind kind);

// How a rendering is shown: as plain text, or with terminal colors for the
// error word, the usage heading and a suggested name. The caller decides, since
// only it knows where the text goes.
enum class Styling : std::uint8_t { Plain, Colored };

class ParseError {
 public:
  ParseError(ParseErrorKind kind, std::string message, std::string offending = {},
             std::string usage = {});
  // Out of line: an error is built, moved and dropped on many paths of the
  // parser, and one copy of that code serves them all.
  ParseError(ParseError&& other) noexcept;
  ParseError(const ParseError& other);
  ParseError& operator=(ParseError&& other) noexcept;
  ParseError& operator=(const ParseError& other);
  ~ParseError();

  // Named factories: every fixed text of an error exists once, here. `arg` is
  // an argument as diagnostics show it ("--timeout <TIMEOUT>", "<ID>"), `word`
  // a word of the command line.
  static ParseError unknown_subcommand(std::string_view name);
  static ParseError unexpected_argument(std::string_view word);
  static ParseError missing_argument(std::string_view arg);
  static ParseError no_subcommand();
  static ParseError missing_value(std::string_view arg);
  static ParseError bad_value(std::string_view word, std::string_view arg, std::string_view problem);
  // A word that is none of the argument's choices; the message lists them.
  static ParseError not_a_choice(std::string_view word, std::string_view arg,
                                 std::span<const std::string_view> choices);
  static ParseError unexpected_value(std::string_view value, std::string_view arg);
  static ParseError repeated_argument(std::string_view arg);
  static ParseError help_requested(std::string help_text);
  static ParseError help_on_bare_command(std::string help_text);
  static ParseError version_requested(std::string version_text);
  // The same requests as matching makes them: the help of the command `node`
  // of `tree`, or the tree's version, named as `invocation` says and laid out
  // for its width when the message is first read. `tree` must outlive the
  // error; the program's name is copied.
  static ParseError help_requested(const CommandTree& tree, std::uint32_t node, const Invocation& invocation);
  static ParseError help_on_bare_command(const CommandTree& tree, std::uint32_t node, const Invocation& invocation);
  static ParseError version_requested(const CommandTree& tree, const Invocation& invocation);
  static ParseError bad_declaration(std::string message);

  // The same error, shown against the command whose usage line this is.
  ParseError with_usage(std::string usage) && {
    set_usage(std::move(usage));
    return std::move(*this);
  }
  // A copy that says `message` instead, with the same kind, word, tip and
  // usage: for a program that shows the user's words in another form than
  // they came in (escaped for a terminal, say), leaving this error as it is.
  ParseError with_message(std::string message) const&;

  // Changing this error where it stands, for a parser that builds its error
  // once, where it is returned from: the usage line, or a tip naming a
  // subcommand, or an argument as diagnostics show it ("--timeout"), that
  // exists and resembles the word the user typed. The message stays as it
  // was: the tip is shown beside it.
  void set_usage(std::string usage) { usage_ = std::move(usage); }
  void suggest_subcommand(std::string_view name);
  void suggest_argument(std::string_view arg);
  void suggest_value(std::string_view value);

  ParseErrorKind kind() const { return kind_; }
  // The bare message: a diagnostic, or the help or version text. A request
  // made by matching lays its text out on the first call and keeps it, so
  // one error is not read from two threads at once before that.
  const std::string& message() const {
    if (pending_request_) lay_out_request();
    return message_;
  }
  // A request's text laid out for `help_width` columns, whatever width the
  // parse was given (help shown on another stream than the one measured);
  // the message itself for a request made from a finished text, and for a
  // failure.
  std::string request_text(std::size_t help_width) const;
  // The word or argument the failure is about; may be empty.
  const std::string& offending() const { return offending_; }
  // The usage line of the command concerned; may be empty.
  const std::string& usage() const { return usage_; }
  // The tip, e.g. "a similar subcommand exists: 'send'"; empty when there is none.
  std::string tip() const;
  // The name the tip suggests ("send", "--timeout"); empty when there is none.
  const std::string& suggestion() const { return suggestion_; }

  // True for HelpRequested, HelpOnBareCommand and VersionRequested: requests
  // whose message is meant for the standard output, not failures of the user.
  bool is_request() const;

  // Where a program shows this error and how it ends, by the usual convention:
  // help and version asked for go to the standard output with status 0;
  // failures and the help shown for a bare command go to the standard error
  // with status 2.
  bool for_standard_output() const;
  int exit_status() const;

  // What a command-line tool prints for this error. For a request, the message
  // itself, never colored; otherwise "error: " + message, a blank line, the tip
  // indented by two blanks and a blank line when there is a tip, the usage line,
  // a blank line and "For more information, try '--help'.", ending with a line
  // end.
  std::string render(Styling styling = Styling::Plain) const;

 private:
  // What a request made by matching shows, until it is laid out.
  struct RequestSource {
    const CommandTree* tree = nullptr;
    std::uint32_t node = 0;
    std::size_t help_width = 0;
    std::string program;
  };
  static ParseError request_from(ParseErrorKind kind, const CommandTree& tree, std::uint32_t node,
                                 const Invocation& invocation);
  std::string lay_out(std::size_t help_width) const;
  void lay_out_request() const;

  ParseErrorKind kind_;
  mutable std::string message_;
  mutable bool pending_request_ = false;
  RequestSource source_;
  std::string offending_;
  std::string usage_;
  // The fixed words before the suggested name in a tip.
  std::string_view tip_lead() const;

  // What a suggestion names, which the tip's words say.
  enum class Suggests : std::uint8_t { Argument, Subcommand, Value };

  std::string suggestion_;
  Suggests suggests_ = Suggests::Argument;
};

}  // namespace zarn::cmdline
