// The texts of every error that matching and extraction raise.
#include <initializer_list>
#include <string>

#include "zarn/cmdline/parse_error.hpp"

namespace zarn::cmdline {

namespace {
// The pieces joined into one text, allocated once.
std::string joined(std::initializer_list<std::string_view> pieces) {
  std::size_t size = 0;
  for (std::string_view piece : pieces) size += piece.size();
  std::string out;
  // The sum taken above covers every piece, so the appends below never regrow the string.
  out.reserve(size);
  for (std::string_view piece : pieces) out += piece;
  return out;
}

// Quotes inside the text are not escaped, so the result is for reading in a message, not for a
// shell.
std::string quoted(std::string_view text) {
  std::string out = "'";
  out += text;
  out += '\'';
  return out;
}
}  // namespace

// The message shows the name in quotes, while the offending text keeps it bare for callers that
// compare or look it up.
ParseError ParseError::unknown_subcommand(std::string_view name) {
  return {ParseErrorKind::UnknownSubcommand, joined({"the subcommand '", name, "' wasn't recognized"}),
          std::string(name)};
}

ParseError ParseError::unexpected_argument(std::string_view word) {
  return {ParseErrorKind::UnexpectedArgument, "unexpected argument " + quoted(word) + " found",
          std::string(word)};
}

ParseError ParseError::missing_argument(std::string_view arg) {
  return {ParseErrorKind::MissingArgument,
          "the following required argument was not provided: " + std::string(arg), std::string(arg)};
}

ParseError ParseError::no_subcommand() {
  return {ParseErrorKind::NoSubcommand, "a subcommand is required but one was not provided"};
}

ParseError ParseError::missing_value(std::string_view arg) {
  return {ParseErrorKind::MissingValue,
          "a value is required for " + quoted(arg) + " but none was supplied", std::string(arg)};
}

// The offending text is the word that was typed, not the argument it was meant for;
// unexpected_value does the opposite and records the argument.
ParseError ParseError::bad_value(std::string_view word, std::string_view arg, std::string_view problem) {
  return {ParseErrorKind::BadValue,
          "invalid value " + quoted(word) + " for " + quoted(arg) + ": " + std::string(problem),
          std::string(word)};
}

ParseError ParseError::not_a_choice(std::string_view word, std::string_view arg,
                                    std::span<const std::string_view> choices) {
  std::string message = "invalid value " + quoted(word) + " for " + quoted(arg) + ": expected one of ";
  for (std::size_t i = 0; i < choices.size(); ++i) {
    // The comma goes before every choice but the first, so "newest" and "oldest" end the message
    // as "expected one of 'newest', 'oldest'".
    if (i > 0) message += ", ";
    message += quoted(choices[i]);
  }
  return {ParseErrorKind::BadValue, std::move(message), std::string(word)};
}

ParseError ParseError::unexpected_value(std::string_view value, std::string_view arg) {
  return {ParseErrorKind::UnexpectedValue,
          "unexpected value " + quoted(value) + " for " + quoted(arg) + " found; no more were expected",
          std::string(arg)};
}

ParseError ParseError::repeated_argument(std::string_view arg) {
  return {ParseErrorKind::RepeatedArgument,
          "the argument " + quoted(arg) + " cannot be used multiple times", std::string(arg)};
}

ParseError ParseError::with_message(std::string message) const& {
  ParseError copy = *this;
  copy.message_ = std::move(message);
  // Without this a request still waiting for its layout would overwrite the new message in
  // lay_out_request. Kind, offending text, usage and suggestion are carried over by the copy.
  copy.pending_request_ = false;
  return copy;
}

// The three suggest functions share one slot, so a later call replaces an earlier suggestion. An
// empty name means no tip, which lets the empty result of closest_name be passed straight in.
void ParseError::suggest_subcommand(std::string_view name) {
  suggestion_ = name;
  suggests_ = Suggests::Subcommand;
}

void ParseError::suggest_argument(std::string_view arg) {
  suggestion_ = arg;
  suggests_ = Suggests::Argument;
}

void ParseError::suggest_value(std::string_view value) {
  suggestion_ = value;
  suggests_ = Suggests::Value;
}

// The lead ends in a blank and has no quote; render and tip add the quotes, because render colors
// only the name between them.
std::string_view ParseError::tip_lead() const {
  switch (suggests_) {
    case Suggests::Subcommand: return "a similar subcommand exists: ";
    case Suggests::Value: return "a similar value exists: ";
    case Suggests::Argument: break;
  }
  return "a similar argument exists: ";
}

// Takes text that is already laid out and stores it as the message, whereas the overload taking a
// tree only records what to lay out later.
ParseError ParseError::help_requested(std::string help_text) {
  return {ParseErrorKind::HelpRequested, std::move(help_text)};
}

ParseError ParseError::help_on_bare_command(std::string help_text) {
  return {ParseErrorKind::HelpOnBareCommand, std::move(help_text)};
}

ParseError ParseError::version_requested(std::string version_text) {
  return {ParseErrorKind::VersionRequested, std::move(version_text)};
}

// Not a request, so render reports it as an error and the exit status is 2.
ParseError ParseError::bad_declaration(std::string message) {
  return {ParseErrorKind::BadDeclaration, std::move(message)};
}

}  // namespace zarn::cmdline
