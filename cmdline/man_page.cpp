// Writing a command tree as roff with the man macros.
#include "zarn/cmdline/man_page.hpp"

#include <string_view>
#include <vector>

#include "zarn/cmdline/help_format.hpp"

namespace zarn::cmdline {

namespace {

// Text for a roff line: backslashes as \e, hyphens as \- where `hyphens` (so
// option names copy and search as typed), control characters as blanks, and a
// leading dot or quote neutralised by \&.
std::string roff_text(std::string_view text, bool hyphens = false) {
  std::string out;
  for (const char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-' && hyphens) {
      out += "\\-";
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      out += ' ';
    } else {
      out += c;
    }
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

// A quoted macro argument: as roff_text, with double quotes as \(dq.
std::string roff_argument(std::string_view text) {
  std::string out = "\"";
  for (const char c : roff_text(text)) {
    if (c == '"') {
      out += "\\(dq";
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

// A paragraph of free text: each of its lines as a roff line, blank lines left
// out (a blank line means something of its own to roff).
void write_paragraph(std::string& out, std::string_view text) {
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string line = roff_text(text.substr(at, end - at));
    if (line.find_first_not_of(' ') != std::string::npos) out += line + "\n";
    at = end + 1;
  }
}

std::string bold(std::string_view text) { return "\\fB" + roff_text(text, true) + "\\fR"; }

std::string upper(std::string_view text) {
  std::string out;
  for (const char c : text) out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return out;
}

std::string option_spelling(const Arg& def) {
  std::string out;
  if (def.short_name() != '\0') {
    out += bold(std::string{'-', def.short_name()});
    if (!def.long_name().empty()) out += ", ";
  }
  if (!def.long_name().empty()) out += bold("--" + std::string(def.long_name()));
  if (def.takes_value()) {
    out += " <\\fI";
    out += roff_text(def.placeholder().empty() ? def.id() : def.placeholder());
    out += "\\fR>";
  }
  return out;
}

// What an entry says below its help, one line each, in the order help
// shows them: the values accepted, the environment variable read when the
// command line leaves the argument out, and the default.
void write_value_notes(std::string& out, const Arg& def) {
  if (def.has_choices()) {
    out += "[one of: ";
    for (std::size_t i = 0; i < def.choices().size(); ++i) {
      if (i > 0) out += ", ";
      out += roff_text(def.choices()[i]);
    }
    out += "]\n";
  }
  if (def.has_env()) out += "[env: " + roff_text(def.env()) + "]\n";
  if (def.has_default()) out += "[default: " + roff_text(def.default_value()) + "]\n";
}

void write_argument_entries(std::string& out, const CommandTree& tree, NodeId cmd) {
  for (const Arg& def : tree.args(cmd)) {
    if (def.kind() != ArgKind::Positional) continue;
    out += ".TP\n" + roff_text(argument_display(def), true) + "\n";
    write_paragraph(out, def.help());
    write_value_notes(out, def);
  }
}

void write_option_entry(std::string& out, const Arg& def) {
  out += ".TP\n" + option_spelling(def) + "\n";
  write_paragraph(out, def.help());
  write_value_notes(out, def);
}

void write_option_entries(std::string& out, const CommandTree& tree, NodeId cmd) {
  for (const Arg& def : tree.args(cmd)) {
    if (def.kind() != ArgKind::Positional) write_option_entry(out, def);
  }
  // The global options of the commands above, which this one accepts too.
  for (NodeId above = tree.parent(cmd); above != kNoNode; above = tree.parent(above)) {
    for (const Arg& def : tree.args(above)) {
      if (def.is_global()) write_option_entry(out, def);
    }
  }
  out += ".TP\n" + bold("-h") + ", " + bold("--help") + "\nPrint help\n";
  if (tree.command(cmd).has_version()) out += ".TP\n" + bold("-V") + ", " + bold("--version") + "\nPrint version\n";
}

void write_subcommand_list(std::string& out, const CommandTree& tree, NodeId cmd) {
  for (NodeId child : tree.children(cmd)) {
    const Command& command = tree.command(child);
    if (command.is_hidden()) continue;
    out += ".TP\n" + bold(command.name()) + "\n";
    write_paragraph(out, command.about());
  }
}

// One section per visible command below the root, depth first.
void write_command_sections(std::string& out, const CommandTree& tree, NodeId cmd) {
  for (NodeId child : tree.children(cmd)) {
    const Command& command = tree.command(child);
    if (command.is_hidden() || command.is_help_command()) continue;
    out += ".SS " + roff_argument(command_path(tree, child)) + "\n";
    write_paragraph(out, command.about());
    out += ".PP\n" + roff_text(usage_line(tree, child), true) + "\n";
    bool has_positional = false;
    for (const Arg& def : tree.args(child)) has_positional |= def.kind() == ArgKind::Positional;
    if (has_positional) {
      out += ".PP\nArguments:\n.RS\n";
      write_argument_entries(out, tree, child);
      out += ".RE\n";
    }
    out += ".PP\nOptions:\n.RS\n";
    write_option_entries(out, tree, child);
    out += ".RE\n";
    if (tree.has_subcommands(child)) {
      out += ".PP\nCommands:\n.RS\n";
      write_subcommand_list(out, tree, child);
      out += ".RE\n";
    }
    write_command_sections(out, tree, child);
  }
}

}  // namespace

std::string man_page(const CommandTree& tree) {
  const NodeId root = tree.root_id();
  const Command& node = tree.command(root);
  const std::string_view program = node.name();
  std::string out = ".\\\" Generated from the command tree of " + roff_text(program) + "; do not edit.\n";
  std::string footer(program);
  if (node.has_version()) footer += " " + std::string(node.version());
  out += ".TH " + roff_argument(upper(program)) + " 1 \"\" " + roff_argument(footer) + "\n";
  out += ".SH NAME\n" + roff_text(program, true);
  if (!node.about().empty()) {
    out += " \\- ";
    std::string about;
    for (const char c : node.about()) about += c == '\n' ? ' ' : c;
    out += roff_text(about);
  }
  out += "\n.SH SYNOPSIS\n" + roff_text(usage_line(tree, root).substr(std::string_view("Usage: ").size()), true) + "\n";
  if (!node.about().empty()) {
    out += ".SH DESCRIPTION\n";
    write_paragraph(out, node.about());
  }
  bool has_positional = false;
  for (const Arg& def : tree.args(root)) has_positional |= def.kind() == ArgKind::Positional;
  if (has_positional) {
    out += ".SH ARGUMENTS\n";
    write_argument_entries(out, tree, root);
  }
  out += ".SH OPTIONS\n";
  write_option_entries(out, tree, root);
  if (tree.has_subcommands(root)) {
    out += ".SH COMMANDS\n";
    write_subcommand_list(out, tree, root);
    write_command_sections(out, tree, root);
  }
  if (node.has_version()) out += ".SH VERSION\n" + roff_text(node.version()) + "\n";
  return out;
}

}  // namespace zarn::cmdline
