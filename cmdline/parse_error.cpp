// Names of the error kinds and the rendering of a ParseError.
#include "zarn/cmdline/parse_error.hpp"

namespace zarn::cmdline {

// Carries one outcome of a parse, either a mistake or a request for help or version text, and
// turns it into terminal text and an exit status. The kind steers everything: is_request decides
// whether render returns the bare message or builds an "error:" report, and for_standard_output
// decides the stream and, through it, the status. A report runs from message to tip to usage to a
// closing hint, leaving out the tip or usage when empty.
ParseError::ParseError(ParseErrorKind kind, std::string message, std::string offending, std::string usage)
    : kind_(kind), message_(std::move(message)), offending_(std::move(offending)), usage_(std::move(usage)) {}
ParseError::ParseError(ParseError&& other) noexcept = default;
ParseError::ParseError(const ParseError& other) = default;
ParseError& ParseError::operator=(ParseError&& other) noexcept = default;
ParseError& ParseError::operator=(const ParseError& other) = default;
ParseError::~ParseError() = default;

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
    case ParseErrorKind::BadDeclaration: return "BadDeclaration";
  }
  // Reached only by a value that is none of the kinds above.
  return "Unknown";
}

bool ParseError::is_request() const {
  return kind_ == ParseErrorKind::HelpRequested || kind_ == ParseErrorKind::HelpOnBareCommand ||
         kind_ == ParseErrorKind::VersionRequested;
}

// HelpOnBareCommand is left out although it is a request: its help text is shown, but the run
// still counts as failed and exits with 2.
bool ParseError::for_standard_output() const {
  return kind_ == ParseErrorKind::HelpRequested || kind_ == ParseErrorKind::VersionRequested;
}

int ParseError::exit_status() const { return for_standard_output() ? 0 : 2; }

namespace {

// Terminal color sequences, used only when the caller asks for colors.
constexpr std::string_view kErrorColor = "\x1b[1;31m";  // bold red
constexpr std::string_view kHeadingColor = "\x1b[1;4m";  // bold, underlined
constexpr std::string_view kSuggestionColor = "\x1b[32m";  // green
constexpr std::string_view kReset = "\x1b[0m";

// Plain output must stay free of escape bytes, so the reset is skipped along with the color.
void append_styled(std::string& out, std::string_view text, std::string_view color, Styling styling) {
  if (styling == Styling::Plain) {
    out += text;
    return;
  }
  out += color;
  out += text;
  out += kReset;
}

constexpr std::string_view kUsageHeading = "Usage:";

}  // namespace

std::string ParseError::render(Styling styling) const {
  // Goes through message(), since a request built from a tree starts with an empty message_.
  if (is_request()) return message();
  std::string text;
  append_styled(text, "error:", kErrorColor, styling);
  text += ' ';
  text += message_;
  text += "\n\n";
  if (!suggestion_.empty()) {
    text += "  ";
    append_styled(text, "tip:", kSuggestionColor, styling);
    text += ' ';
    text += tip_lead();
    text += '\'';
    append_styled(text, suggestion_, kSuggestionColor, styling);
    text += "'\n\n";
  }
  if (!usage_.empty()) {
    // The heading alone is styled; the command path after it stays plain.
    if (usage_.compare(0, kUsageHeading.size(), kUsageHeading) == 0) {
      append_styled(text, kUsageHeading, kHeadingColor, styling);
      // For "Usage: notes add" the first 6 characters are styled and the rest, from the blank on,
      // is appended as it is.
      text.append(usage_, kUsageHeading.size());
    } else {
      text += usage_;
    }
    text += "\n\n";
  }
  text += "For more information, try '--help'.\n";
  return text;
}

// The sentence that render puts after "tip:", without label, colors or line ends; empty when there
// is no suggestion.
std::string ParseError::tip() const {
  if (suggestion_.empty()) return {};
  std::string text(tip_lead());
  text += '\'';
  text += suggestion_;
  text += '\'';
  return text;
}

}  // namespace zarn::cmdline
