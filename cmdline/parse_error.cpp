// Names of the error kinds and the rendering of a ParseError.
#include "cmdline/parse_error.hpp"

namespace cmdline {

std::string_view kind_name(ParseErrorKind kind) {
  switch (kind) {
    case ParseErrorKind::UnknownSubcommand: return "UnknownSubcommand";
    case ParseErrorKind::UnexpectedArgument: return "UnexpectedArgument";
    case ParseErrorKind::MissingArgument: return "MissingArgument";
    case ParseErrorKind::NoSubcommand: return "NoSubcommand";
    case ParseErrorKind::MissingValue: return "MissingValue";
    case ParseErrorKind::BadValue: return "BadValue";
    case ParseErrorKind::UnexpectedValue: return "UnexpectedValue";
    case ParseErrorKind::RepeatedArgument: return "RepeatedArgument";
    case ParseErrorKind::HelpRequested: return "HelpRequested";
    case ParseErrorKind::HelpOnBareCommand: return "HelpOnBareCommand";
    case ParseErrorKind::VersionRequested: return "VersionRequested";
  }
  return "Unknown";
}

bool ParseError::is_request() const {
  return kind_ == ParseErrorKind::HelpRequested || kind_ == ParseErrorKind::HelpOnBareCommand ||
         kind_ == ParseErrorKind::VersionRequested;
}

std::string ParseError::render() const {
  if (is_request()) return message_;
  std::string text = "error: " + message_ + "\n\n";
  if (!usage_.empty()) text += usage_ + "\n\n";
  text += "For more information, try '--help'.\n";
  return text;
}

}  // namespace cmdline
